# The game's npm data (word lists, icon set) goes to the data folder of the build tree and of the install
# prefix. The packages are read from node_modules, where `npm ci` put them (scripts/build.sh); without
# them the game still runs, with placeholder icons and no word filter.
set(QUENVALE_NPM_DATA
    "naughty-words|${CMAKE_SOURCE_DIR}/node_modules/naughty-words|*.json"
    "game-icons|${CMAKE_SOURCE_DIR}/node_modules/@iconify-json/game-icons|icons.json info.json")

foreach(entry IN LISTS QUENVALE_NPM_DATA)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 from)
  list(GET parts 2 pattern)
  if(NOT IS_DIRECTORY ${from})
    message(WARNING "${from} is missing (run npm ci): the game runs without it")
    continue()
  endif()
  string(REPLACE " " ";" patterns "${pattern}")
  set(files "")
  foreach(p IN LISTS patterns)
    file(GLOB matched ${from}/${p})
    list(APPEND files ${matched})
  endforeach()
  # The packages' own manifests are not data.
  list(FILTER files EXCLUDE REGEX "/(package|package-lock|bower)\\.json$")
  file(MAKE_DIRECTORY ${QUENVALE_DATA_DIR}/${name})
  foreach(file IN LISTS files)
    configure_file(${file} ${QUENVALE_DATA_DIR}/${name}/ COPYONLY)
  endforeach()
  install(FILES ${files} DESTINATION ${CMAKE_INSTALL_DATADIR}/quenvale/${name})
  # The licence travels with the data.
  foreach(licence LICENSE LICENSE.md LICENSE.txt)
    if(EXISTS ${from}/${licence})
      configure_file(${from}/${licence} ${QUENVALE_DATA_DIR}/${name}/ COPYONLY)
      install(FILES ${from}/${licence} DESTINATION ${CMAKE_INSTALL_DATADIR}/quenvale/${name})
    endif()
  endforeach()
endforeach()
