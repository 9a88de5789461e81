#pragma once

#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "platform/runtime/Component.h"

namespace quenvale {

// Draws a mesh the front end knows by name (the 3D roll) at its object's transform, with a material that
// may be shared with other renderers and changed at run time (the roll's texture).
class MeshRenderer : public ComponentBase<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::string mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), material(std::move(material)) {}

  std::string mesh;  // kind of mesh, e.g. "roll"
  std::shared_ptr<Material> material;
  bool visible = true;
};

}  // namespace quenvale
