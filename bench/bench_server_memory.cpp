// What the server holds per identity: N new identities uploaded once each into a server in this process
// on its real store (a fresh SQLite file), then the heap in use, the resident size and the database per
// identity. "ordinary" identities upload what the game sends; "largest" ones fill every field to its
// limit (and are flagged, as such totals are, but kept). The web rankings' copy of the lists, made once
// their page is read, is measured apart; then a server starts on what was stored, and its time and heap
// are measured.
//
//   bench_server_memory [IDENTITIES] [ordinary|largest]   (default 1000000 ordinary)

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "Config.h"
#include "backend/GameServer.h"
#include "backend/LeaderboardSnapshot.h"
#include "backend/SqliteStorage.h"
#include "wire/Integrity.h"
#include "wire/Records.h"

namespace {

using namespace quenvale;
using namespace quenvale::backend;

IntegrityConstants Integrity() {
  IntegrityConstants c{};
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = config::kIntegrityConstants[i];
  return c;
}

std::string Packet(unsigned player, bool largest) {
  GameState s;
  char id[40];
  std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", player, player);
  s.UniquePlayerID = id;
  s.CountryCode = "DE";
  s.LeaderboardToiletPaperCount = 1 + player % 1000;
  s.TotalPlayTime = 3600;
  s.TotalPlayTime2 = 3'600'000;
  s.StellixEventCounter = -1;
  if (largest) {
    s.PlayerName = "Abcdefghijklm";
    s.TotalToiletPaperCount = std::string(kMaxTotalDigits, '9');
    s.VersionCode = std::string(RowLimits::kVersionBytes, '1');
    s.PlatformName = std::string(RowLimits::kVersionBytes, 'X');
    s.CurrentToiletPaperPerSecond.assign(RowLimits::kLevels, 9999);
    s.CurrentToiletPaperPerSecond2 = std::string(RowLimits::kProductionBytes, '9');
  } else {
    s.PlayerName = "Player " + std::to_string(1000 + player % 90000);
    s.TotalToiletPaperCount = std::to_string(1000 + player % 997);
    s.VersionCode = "1.0.0";
    s.PlatformName = "LINUX";
    s.CurrentToiletPaperPerSecond.assign(41, 0);
    s.CurrentToiletPaperPerSecond2 = "0";
  }
  return WriteGameStatePacket({s, AuthorizationCodeOf(s, Integrity())});
}

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned identities = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 1'000'000;
  const bool largest = argc > 2 && std::string(argv[2]) == "largest";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quenvale-bench-memory-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  ServerClock clock;
  auto game = std::make_unique<GameServer>(
      std::make_unique<SqliteStorage>(dir / "server.db"), Integrity(), [](std::string_view) { return false; },
      clock);
  malloc_trim(0);
  const std::size_t heapBefore = HeapInUse();
  const std::size_t residentBefore = ResidentBytes();

  // Uploads in waves the writer takes as whole batches; each wave is answered before the next.
  constexpr unsigned kWave = 4096;
  std::mutex mutex;
  std::condition_variable answered;
  unsigned pending = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  for (unsigned first = 0; first < identities; first += kWave) {
    const unsigned last = std::min(identities, first + kWave);
    {
      std::lock_guard lock(mutex);
      pending = last - first;
    }
    for (unsigned n = first; n < last; ++n) {
      game->UploadSave(Packet(n, largest), "", "127.0.0.1", [&](Reply reply) {
        std::lock_guard lock(mutex);
        refused += reply.status != 200;
        if (--pending == 0)
          answered.notify_one();
      });
    }
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return pending == 0; });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  malloc_trim(0);
  const double heap = static_cast<double>(HeapInUse() - heapBefore) / identities;
  const double resident = static_cast<double>(ResidentBytes() - residentBefore) / identities;
  const std::size_t players = game->PlayerCount();
  // The web rankings' copy of the lists, made once a page is read.
  double mirrorHeap = 0.0;
  {
    const std::size_t before = HeapInUse();
    LeaderboardMirror mirror(*game);
    const auto snapshot = mirror.Take(clock.NowMillis());
    mirrorHeap = static_cast<double>(HeapInUse() - before) / identities;
  }
  game.reset();
  // A start on what was stored: the load of every player and its place in the rankings.
  malloc_trim(0);
  const std::size_t heapBeforeStart = HeapInUse();
  const auto startedAt = std::chrono::steady_clock::now();
  game = std::make_unique<GameServer>(
      std::make_unique<SqliteStorage>(dir / "server.db"), Integrity(), [](std::string_view) { return false; },
      clock);
  const double startSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  malloc_trim(0);
  const double startedHeap = static_cast<double>(HeapInUse() - heapBeforeStart) / identities;
  game.reset();
  std::uintmax_t disk = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    disk += entry.file_size();
  std::filesystem::remove_all(dir);

  std::printf(
      "%s: %u identities (%zu held, %u refused) in %.1f s: heap %.0f B, resident %.0f B, "
      "database %.0f B per identity; the web rankings' copy %.0f B more; a start on them %.2f s, "
      "heap %.0f B per identity\n",
      largest ? "largest" : "ordinary", identities, players, refused, seconds, heap, resident,
      static_cast<double>(disk) / identities, mirrorHeap, startSeconds, startedHeap);
  return refused == 0 ? 0 : 1;
}
