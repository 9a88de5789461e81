// The anchor of the server's uploads: SQLite alone writing the rows that bench_server_load's uploads leave
// (the same players, fields and sizes) into a fresh database of the server's schema and settings (WAL, a
// sync per commit), BATCH rows per transaction with one prepared statement, for SECONDS, once every
// player has a row (as on a seeded server, each upload replaces one). Prints rows a second.
//
//   bench_sqlite_rows DATABASE PLAYERS BATCH SECONDS
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/SqliteStorage.h"

namespace {

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

void Step(sqlite3* db, sqlite3_stmt* stmt) {
  if (sqlite3_step(stmt) != SQLITE_DONE)
    throw std::runtime_error(sqlite3_errmsg(db));
  sqlite3_reset(stmt);
}

void Text(sqlite3_stmt* stmt, int i, const std::string& text) {
  sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s DATABASE PLAYERS BATCH SECONDS\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const unsigned players = static_cast<unsigned>(std::stoul(argv[2]));
  const unsigned batch = std::max(1u, static_cast<unsigned>(std::stoul(argv[3])));
  const double seconds = std::stod(argv[4]);
  // The server's own storage makes the schema and settings; then SQLite alone writes.
  { quenvale::backend::SqliteStorage schema(path); }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    return 1;
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=FULL");
  sqlite3_stmt *insert = nullptr, *begin = nullptr, *commit = nullptr;
  sqlite3_prepare_v2(
      db,
      "INSERT OR REPLACE INTO players (id, name, country, total, play_time, play_time2, levels, "
      "production, version, platform, event_round, event_score, last_seen, flagged, event_base, "
      "key_hash, key_issued, allowance, offline_credit, flag_reason) VALUES (?1, ?2, 'DE', ?3, "
      "3600.0, 3600000, ?4, '0', '1.0.0', 'LINUX', -1, '', ?5, 0, '0', ?6, 0, ?7, '0', '')",
      -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  std::string levels = "[";
  for (int i = 0; i < 41; ++i)
    levels += i == 0 ? "0" : ",0";
  levels += "]";
  const std::vector<unsigned char> hash(32, 0xab);
  const std::string allowance(24, '7');

  unsigned long rows = 0, round = 1;
  unsigned n = 0;
  auto start = std::chrono::steady_clock::now();
  auto end = start + std::chrono::duration<double>(seconds);
  for (bool seeding = true; seeding || std::chrono::steady_clock::now() < end;) {
    if (seeding && rows >= players) {
      seeding = false;
      rows = 0;
      start = std::chrono::steady_clock::now();
      end = start + std::chrono::duration<double>(seconds);
    }
    Step(db, begin);
    for (unsigned i = 0; i < batch; ++i, ++rows) {
      if (++n >= players) {
        n = 0;
        ++round;
      }
      char id[40];
      std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", n, n);
      sqlite3_bind_text(insert, 1, id, 36, SQLITE_TRANSIENT);
      Text(insert, 2, "Player " + std::to_string(1000 + n % 90000));
      Text(insert, 3, std::to_string(1000 * round + n % 997));
      Text(insert, 4, levels);
      sqlite3_bind_int64(insert, 5, static_cast<sqlite3_int64>(rows));
      sqlite3_bind_blob(insert, 6, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
      Text(insert, 7, allowance);
      Step(db, insert);
    }
    Step(db, commit);
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_close(db);
  std::printf("sqlite: %u rows a transaction, %.1f s: %.0f rows/s\n", batch, elapsed, rows / elapsed);
  return 0;
}
