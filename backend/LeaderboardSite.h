#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/LeaderboardAssets.h"
#include "backend/LeaderboardSnapshot.h"

namespace quenvale::backend {

class GameServer;
class ServerClock;

// An answer of the rankings' web site: status, type, headers and body.
struct WebReply {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The rankings on the web, for anyone: GET /leaderboard (the page, made on the server, readable without
// scripts), its style sheet, countdown script and flags under /leaderboard/, and GET /api/v1/leaderboard
// (the same lists as JSON). Everything comes from a snapshot of the lists at most a second or two old,
// so readers never wait on uploads nor uploads on readers. No player identifier is ever shown, flagged
// players are not in the lists, and every answer carries a strict Content-Security-Policy.
class LeaderboardSite {
 public:
  LeaderboardSite(const GameServer& game, const ServerClock& clock,
                  const std::filesystem::path& flagFolder = LeaderboardAssets::DefaultFlagFolder());

  // Whether target (with its query) is one of the site's paths.
  static bool Handles(std::string_view target);
  // The answer to a GET of target; ifNoneMatch is the request's validator ("" for none).
  WebReply Get(std::string_view target, std::string_view ifNoneMatch);

  // The policy the page and its files are sent with.
  static constexpr std::string_view kPagePolicy =
      "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; form-action 'self'; "
      "base-uri 'none'; frame-ancestors 'none'";

 private:
  WebReply Page(const std::vector<std::pair<std::string, std::string>>& query);
  WebReply Api(const std::vector<std::pair<std::string, std::string>>& query);
  WebReply Asset(const WebAsset& asset, std::string_view ifNoneMatch) const;

  const ServerClock& clock_;
  LeaderboardSnapshots snapshots_;
  LeaderboardAssets assets_;
};

}  // namespace quenvale::backend
