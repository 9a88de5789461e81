#include "scene/GameServices.h"

#include "platform/runtime/Engine.h"

namespace quenvale {

GameServices::GameServices(const std::filesystem::path& folder)
    : dataFolder(folder), device(folder), analytics(folder / "analytics.jsonl") {
  std::filesystem::create_directories(folder);
  plain = std::make_unique<PlainStore>(folder / "preferences.db");
  secure = std::make_unique<SecureStore>(*plain, device.UniqueDeviceId());
}

GameServices::~GameServices() = default;

void GameServices::Register(Engine& engine, Device* replacement) {
  plain->SetLog(&engine.log());
  engine.SetService<PlainStore>(plain.get());
  engine.SetService<SecureStore>(secure.get());
  engine.SetService<Device>(replacement ? replacement : &device);
  engine.SetService<IAds>(&ads);
  engine.SetService<IAnalytics>(&analytics);
  engine.SetService<ISocial>(&social);
  engine.SetService<IProfanityFilter>(&profanityFilter);
  engine.SetService<GameAssets>(&assets);
  engine.SetService<IClipboard>(&clipboard);
}

void GameServices::LoadWordLists(const std::filesystem::path& folder) {
  profanityFilter.LoadInBackground(folder);
}

}  // namespace quenvale
