#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/render/Color.h"
#include "platform/render/Sprite.h"

namespace quenvale {

// Drawing settings shared by every renderer that holds the same material: changing one changes how all of
// them draw (the roll's texture, the blur overlay's strength). Held by std::shared_ptr<Material>.
class Material {
 public:
  explicit Material(std::string name = {}, std::string shader = {})
      : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& name() const { return name_; }
  // Which drawing program the front end uses ("" = its default).
  const std::string& shader() const { return shader_; }

  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  const SpriteRef& mainTexture() const { return mainTexture_; }
  void SetMainTexture(SpriteRef texture) { mainTexture_ = std::move(texture); }
  // The main texture's name, or "" without one.
  const std::string& mainTextureName() const {
    static const std::string kNone;
    return mainTexture_ ? mainTexture_->name : kNone;
  }

  // Named float properties of the shader (e.g. "_Size"); an unset property reads as fallback.
  void SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
  }
  float GetFloat(std::string_view property, float fallback = 0.0f) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
  }
  bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

 private:
  std::string name_;
  std::string shader_;
  Color color_ = Color::white;
  SpriteRef mainTexture_;
  std::map<std::string, float, std::less<>> floats_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace quenvale
