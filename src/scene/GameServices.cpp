/*
 * Sets up one data folder's services and lends them to an engine. The constructor opens or
 * recovers the plain store, builds the secure store on it, and starts afresh from a kept copy when
 * the sealed values cannot be read. Register runs later and passes raw pointers, so this object
 * must outlive the engine's use of them.
 */
#include "scene/GameServices.h"

#include "platform/runtime/Engine.h"
#include "platform/storage/StoreRecovery.h"

namespace quenvale {

namespace {

// Called from the initialiser of dataFolder, which is declared before device, so the folder check
// has passed before the device is built on that path.
const std::filesystem::path& MadeWritable(const std::filesystem::path& folder) {
  RequireWritableFolder(folder);
  return folder;
}

}  // namespace

GameServices::GameServices(const std::filesystem::path& folder,
                           const std::vector<std::filesystem::path>& machineIdFiles)
    : dataFolder(MadeWritable(folder)),
      device(dataFolder, machineIdFiles),
      analytics(folder / "analytics.jsonl") {
  const std::filesystem::path dbFile = folder / "preferences.db";
  RecoveredStore opened = OpenOrRecoverStore(dbFile);
  plain = std::move(opened.store);
  if (opened.movedAside) {
    notice = {kDamagedSaveNotice, opened.movedAside->string()};
  }
  secure = std::make_unique<SecureStore>(*plain, device.UniqueDeviceId());
  secure->Init();
  if (secure->SealedValuesUnreadable()) {
    // Closed first, so that the copy holds every committed value.
    secure.reset();
    // Released after the secure store, which was built on this object.
    plain.reset();
    // The copy comes before the removal: if it throws, the database is still in place.
    const std::filesystem::path kept = KeepFolderAside(folder, "unreadable");
    RemoveDatabase(dbFile);
    plain = std::make_unique<PlainStore>(dbFile);
    secure = std::make_unique<SecureStore>(*plain, device.UniqueDeviceId());
    secure->Init();
    notice = {kUnreadableSaveNotice, kept.string()};
  }
}

GameServices::~GameServices() = default;

void GameServices::Register(Engine& engine, Device* replacement) {
  plain->SetLog(&engine.log());
  ranges = std::make_unique<StoredRanges>(&engine.log());
  secure->SetRules(ranges.get());
  engine.SetService<PlainStore>(plain.get());
  engine.SetService<SecureStore>(secure.get());
  engine.SetService<Device>(replacement ? replacement : &device);
  ads.SetEngine(&engine);
  engine.SetService<IAds>(&ads);
  engine.SetService<IAnalytics>(&analytics);
  engine.SetService<ISocial>(&social);
  engine.SetService<IProfanityFilter>(&profanityFilter);
  engine.SetService<GameAssets>(&assets);
  engine.SetService<StartupNotice>(&notice);
  engine.SetService<GameProcess>(&process);
  engine.SetService<IClipboard>(&clipboard);
}

void GameServices::LoadWordLists(const std::filesystem::path& folder) {
  profanityFilter.LoadInBackground(folder);
}

}  // namespace quenvale
