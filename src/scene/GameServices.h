#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameProcess.h"
#include "core/StoredRanges.h"
#include "desktop/DesktopServices.h"
#include "desktop/WordListProfanityFilter.h"
#include "platform/services/Device.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "scene/GameAssets.h"
#include "scene/StartupNotice.h"

namespace quenvale {

class Engine;

// What the game scene needs from outside, made for one data folder: the two stores, the device facts, the
// ad, analytics and social stand-ins, the bad-word filter, a clipboard of its own and where the game's data
// is. Front ends (the desktop app, the headless driver, tests) make one, replace what they know better, and
// register it with the engine.
//
// A save that cannot be used is kept, never written over, and the game starts afresh with a one-line
// notice for the player (notice): a damaged preference database is moved aside within the folder, and a
// store whose sealed values this machine cannot open (a folder copied from another computer, a changed
// machine id) is kept as a dated copy of the whole folder beside it.
struct GameServices {
  // Opens (or creates) the stores in dataFolder, after making the folder, so that a fallback device id
  // kept there lasts; the device's identity keys the sealed values, and the secure store is initialised.
  // Throws StoreError (Reason::Unwritable) when the folder cannot be written, or when a store is busy.
  explicit GameServices(const std::filesystem::path& dataFolder,
                        const std::vector<std::filesystem::path>& machineIdFiles = DefaultMachineIdFiles());
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  // Registers every service with the engine; device may replace the headless one (it must outlive it).
  void Register(Engine& engine, Device* device = nullptr);

  // Starts reading the word lists in the background (the filter reports "ready" once done).
  void LoadWordLists(const std::filesystem::path& folder);

  // The player's notice of this start (registered with the engine).
  StartupNotice notice;
  // What the game keeps across reloads of its scenes (registered with the engine).
  GameProcess process;

  std::filesystem::path dataFolder;
  GameAssets assets = GameAssets::Find();
  HeadlessDevice device;
  // What the secure store's values may be; made by Register, which gives it the engine's log.
  std::unique_ptr<StoredRanges> ranges;
  std::unique_ptr<PlainStore> plain;
  std::unique_ptr<SecureStore> secure;
  DesktopAds ads;
  JsonLinesAnalytics analytics;
  DesktopSocial social;
  WordListProfanityFilter profanityFilter;
  InMemoryClipboard clipboard;  // front ends with a system clipboard register theirs instead
};

}  // namespace quenvale
