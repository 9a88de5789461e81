# A layer is one static library whose include root holds only its own folders, so a file can include a
# header of a layer it links and nothing else: an upward include fails to compile. The root is a folder in
# the build tree with one link per source folder of the layer ("platform" -> src/platform), and includes are
# written from that root ("platform/runtime/Engine.h").
#
#   quenvale_layer(NAME DIRS dir... [LINKS target...] [EXCLUDE regex])
#
# DIRS are relative to the top of the source tree (src/core, tools/headless); each folder's .cpp files,
# subfolders included, are the library's sources, and its last path component is its include prefix
# (src/frontend/sdl is included as "frontend/sdl/...": the part after src/).
function(quenvale_layer name)
  cmake_parse_arguments(LAYER "" "EXCLUDE" "DIRS;LINKS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(sources "")
  foreach(dir IN LISTS LAYER_DIRS)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "layer ${name}: no folder ${dir}")
    endif()
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
    string(REGEX REPLACE "^(src|tools)/" "" prefix ${dir})
    get_filename_component(parent ${root}/${prefix} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${prefix} SYMBOLIC)
  endforeach()
  if(LAYER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${LAYER_EXCLUDE}")
  endif()
  if(NOT sources)
    message(FATAL_ERROR "layer ${name} has no sources")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
  set_property(GLOBAL APPEND PROPERTY QUENVALE_LAYERS ${name})
endfunction()
