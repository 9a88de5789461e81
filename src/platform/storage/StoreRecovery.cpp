/*
 * Puts unusable saves aside under dated names and opens a fresh store in place of a damaged one.
 * Each kept copy first claims a free name through a call that reports EEXIST when the name is
 * taken, and ClaimFreeName then tries the next. OpenOrRecoverStore ties this together: it tests an
 * existing file, opens it, and moves it aside only when the damage is established. Failures
 * surface as StoreError.
 */
#include "platform/storage/StoreRecovery.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace quenvale {

namespace {

namespace fs = std::filesystem;

std::filesystem::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  // Appends to the file name itself, where the / operator would add a path component: "save.db"
  // with "-wal" gives "save.db-wal".
  result += std::string(suffix);
  return result;
}

// Renames from to to unless to exists; false (errno EEXIST) when it does.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__)
  // The kernel tests for the target and renames in one step, so no other process can take the name
  // in between.
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
  if (fs::exists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// The first of name, name-2, name-3, ... for which claim succeeds; claim fails with EEXIST when taken.
template <class Claim>
fs::path ClaimFreeName(const fs::path& folder, const std::string& name, const Claim& claim) {
  // Tries the plain name, then "-2" up to "-999". A claim must leave errno set when it fails,
  // because errno alone decides between trying the next name and giving up.
  for (int n = 1; n < 1000; ++n) {
    const fs::path candidate = folder / (n == 1 ? name : name + "-" + std::to_string(n));
    if (claim(candidate)) {
      return candidate;
    }
    if (errno != EEXIST) {
      throw StoreError("cannot keep " + name + " in " + folder.string() + ": " + std::strerror(errno),
                       StoreError::Reason::Unwritable);
    }
  }
  throw StoreError("too many kept copies named " + name + " in " + folder.string(),
                   StoreError::Reason::Unwritable);
}

void RemoveIfPresent(const fs::path& file) {
  std::error_code error;
  // A file that does not exist is no error for fs::remove, so only a real failure throws.
  fs::remove(file, error);
  if (error) {
    throw StoreError("cannot remove " + file.string() + ": " + error.message(),
                     StoreError::Reason::Unwritable);
  }
}

}  // namespace

std::string DatedName(std::string_view base, std::string_view tag,
                      std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return std::string(base) + "." + std::string(tag) + "-" + stamp;
}

void RequireWritableFolder(const fs::path& folder) {
  std::error_code error;
  // An existing folder sets no error, so this can run at every start.
  fs::create_directories(folder, error);
  if (error) {
    throw StoreError("the folder " + folder.string() + " cannot be made: " + error.message(),
                     StoreError::Reason::Unwritable);
  }
  std::string probe = (folder / ".write-test-XXXXXX").string();
  // mkstemp replaces the X characters inside probe, so afterwards probe holds the real name that
  // unlink needs.
  const int fd = mkstemp(probe.data());
  if (fd < 0) {
    throw StoreError("the folder " + folder.string() + " cannot be written: " + std::strerror(errno),
                     StoreError::Reason::Unwritable);
  }
  close(fd);
  unlink(probe.c_str());
}

fs::path KeepFolderAside(const fs::path& folder, std::string_view tag) {
  fs::path source = folder;
  if (!source.has_filename()) {
    source = source.parent_path();  // "save/" names the folder "save"
  }
  // A bare relative name such as "save" has an empty parent, which stands for the current folder.
  const fs::path parent = source.parent_path().empty() ? fs::path(".") : source.parent_path();
  const std::string name = DatedName(source.filename().string(), tag, std::chrono::system_clock::now());

  // The copy is made under a name of its own, claimed by mkdir so that two starts never share one.
  const fs::path partial = ClaimFreeName(parent, name + ".partial", [](const fs::path& candidate) {
    return mkdir(candidate.c_str(), 0700) == 0;
  });
  std::error_code error;
  // The target already exists from the mkdir above, so the contents of source go straight into it.
  // Symbolic links are copied as links, not followed.
  fs::copy(source, partial, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) {
    throw StoreError("cannot copy " + source.string() + " to " + partial.string() + ": " + error.message(),
                     StoreError::Reason::Unwritable);
  }
  // The final name is claimed by the rename itself and counts separately from the partial one: a
  // copy made under ".partial-2" may still end up with the plain name.
  return ClaimFreeName(parent, name,
                       [&](const fs::path& candidate) { return RenameNoReplace(partial, candidate); });
}

fs::path MoveDatabaseAside(const fs::path& dbFile, std::string_view tag) {
  const fs::path folder = dbFile.parent_path().empty() ? fs::path(".") : dbFile.parent_path();
  const std::string name = DatedName(dbFile.filename().string(), tag, std::chrono::system_clock::now());
  // The name is claimed by the database's own file, made empty first; the journals follow under it.
  const fs::path kept = ClaimFreeName(folder, name, [](const fs::path& candidate) {
    // O_EXCL makes the open fail with EEXIST when the name is taken, which sends ClaimFreeName on
    // to the next one.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
      return false;
    }
    close(fd);
    return true;
  });
  for (const char* journal : {"-wal", "-shm"}) {
    const fs::path from = WithSuffix(dbFile, journal);
    // A journal may be absent and is then skipped. If a file already has the journal's new name,
    // this throws instead of replacing it.
    if (fs::exists(from) && !RenameNoReplace(from, WithSuffix(kept, journal))) {
      throw StoreError("cannot move " + from.string() + " aside: " + std::strerror(errno),
                       StoreError::Reason::Unwritable);
    }
  }
  std::error_code error;
  fs::rename(dbFile, kept, error);  // replaces only the empty placeholder claimed above
  if (error) {
    throw StoreError("cannot move " + dbFile.string() + " aside: " + error.message(),
                     StoreError::Reason::Unwritable);
  }
  return kept;
}

void RemoveDatabase(const fs::path& dbFile) {
  // With the journals gone first, an interrupted removal cannot leave an old journal for a new
  // database of the same name to pick up.
  RemoveIfPresent(WithSuffix(dbFile, "-wal"));
  RemoveIfPresent(WithSuffix(dbFile, "-shm"));
  RemoveIfPresent(dbFile);
}

RecoveredStore OpenOrRecoverStore(const fs::path& dbFile) {
  RecoveredStore result;
  // The read-only test comes before the normal open so that a damaged file's write-ahead log is
  // still intact when it is moved. A missing file skips the test and is created by the constructor
  // below.
  if (fs::exists(dbFile) && PlainStore::IsDamaged(dbFile)) {
    result.movedAside = MoveDatabaseAside(dbFile, "damaged");
    result.store = std::make_unique<PlainStore>(dbFile);
    return result;
  }
  try {
    result.store = std::make_unique<PlainStore>(dbFile);
    return result;
  } catch (const StoreError& e) {
    // A busy or unwritable database may hold a good save, so only damage goes on to the move
    // below.
    if (e.reason() != StoreError::Reason::Damaged) {
      throw;
    }
  }
  // Reached when the test above did not report damage but the open itself did.
  result.movedAside = MoveDatabaseAside(dbFile, "damaged");
  result.store = std::make_unique<PlainStore>(dbFile);
  return result;
}

}  // namespace quenvale
