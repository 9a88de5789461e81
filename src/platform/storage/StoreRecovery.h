#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/PlainStore.h"

namespace quenvale {

// Keeping a save that cannot be used where nothing will write over it, and checking a data folder before
// the stores open in it. Every name made here carries the UTC date and time; when that name is taken, a
// counter is added ("-2", "-3", ...), so nothing kept earlier is ever replaced.

// "<base>.<tag>-YYYYMMDD-HHMMSS" (UTC).
std::string DatedName(std::string_view base, std::string_view tag,
                      std::chrono::system_clock::time_point when);

// Makes the folder (and its parents) when missing and proves that a file can be made and removed in it.
// Throws StoreError (Reason::Unwritable) naming the folder and the system's reason.
void RequireWritableFolder(const std::filesystem::path& folder);

// Copies the whole folder to a sibling "<folder>.<tag>-YYYYMMDD-HHMMSS" and returns its path. The copy is
// made under a ".partial" name and renamed into place once complete, so a copy cut short never looks like
// a whole one. The sibling lies outside the folder, so no later copy of the folder or fresh start in it
// touches what was kept. The folder itself is left as it was. Throws StoreError when the copy fails.
std::filesystem::path KeepFolderAside(const std::filesystem::path& folder, std::string_view tag);

// Renames a database with its "-wal" and "-shm" files to "<name>.<tag>-YYYYMMDD-HHMMSS" (+ "-wal", "-shm")
// in the same folder, so that they still open together; returns the new database path. The journal files
// go first: a database is never left beside a journal that is not its own. Throws StoreError on failure.
std::filesystem::path MoveDatabaseAside(const std::filesystem::path& dbFile, std::string_view tag);

// Removes a database with its journal files (journals first). Throws StoreError on failure.
void RemoveDatabase(const std::filesystem::path& dbFile);

// A store opened by OpenOrRecoverStore, and where a damaged file was moved, if one was.
struct RecoveredStore {
  std::unique_ptr<PlainStore> store;
  std::optional<std::filesystem::path> movedAside;
};

// Opens the store; when SQLite finds the file damaged (not a database, corrupt, failing the integrity
// check) the file is moved aside with its journals (tag "damaged") and a new store is made in its place.
// Any other failure (a busy or locked database above all, which is in use and not damaged) is thrown as
// it came, and nothing is moved.
RecoveredStore OpenOrRecoverStore(const std::filesystem::path& dbFile);

}  // namespace quenvale
