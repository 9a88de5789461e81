/*
 * Answers the web requests for the rankings. Handles tells whether a target belongs here; Get
 * parses it and passes it to the page, the API or the assets. Page and Api check their parameters
 * before a snapshot is asked for, then use that one snapshot to the end of the request, so sizes,
 * entries and round agree. Rendered bodies are shared through the snapshot, while the page's
 * countdown is put in anew for each answer.
 */
#include "backend/LeaderboardSite.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

#include "backend/GameServer.h"
#include "backend/LeaderboardPage.h"
#include "backend/WebQuery.h"

namespace quenvale::backend {

namespace {

constexpr std::string_view kPagePath = "/leaderboard";
constexpr std::string_view kAssetPrefix = "/leaderboard/";
constexpr std::string_view kApiPath = "/api/v1/leaderboard";
constexpr std::string_view kApiPolicy = "default-src 'none'; frame-ancestors 'none'";
// Bounds offsets and page numbers, so that offset + limit and (page - 1) * kBoardPageSize stay
// clear of overflow.
constexpr long long kMaxOffset = 1'000'000'000;

using Query = std::vector<std::pair<std::string, std::string>>;

WebReply WithPolicy(WebReply reply, std::string_view policy) {
  reply.headers.emplace_back("Content-Security-Policy", std::string(policy));
  reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
  reply.headers.emplace_back("Referrer-Policy", "no-referrer");
  return reply;
}

// Plain text, so a parameter name quoted in why is not read as markup, and no-store, so caches do
// not keep the refusal.
WebReply Refusal(int status, std::string why, std::string_view policy) {
  return WithPolicy(
      WebReply{status, "text/plain; charset=utf-8", {{"Cache-Control", "no-store"}}, std::move(why)}, policy);
}

// "2027-01-02T17:00:00.000Z" for a time in milliseconds since 1970.
std::string IsoTime(std::int64_t millis) {
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Room for seven ints at their widest, 11 characters each, with 7 separators and the final null:
  // 85 bytes.
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
  return text;
}

std::string ApiJson(const LeaderboardSnapshot& snapshot, BoardKind kind, std::size_t offset,
                    std::size_t limit) {
  const BoardList& list = snapshot.List(kind);
  const bool hidden = ScoresHidden(snapshot, kind);
  nlohmann::json entries = nlohmann::json::array();
  // An offset past the end gives an empty array, not an error, and total tells the reader where
  // the list ends. Ranks count from 1, so offset 100 starts at rank 101.
  for (std::size_t place = offset; place < std::min(list.Size(), offset + limit); ++place) {
    const BoardEntry& entry = list.At(place);
    nlohmann::json item{{"rank", place + 1}, {"name", entry.name}, {"country", entry.country}};
    if (hidden) {
      item["score"] = nullptr;
      item["scoreText"] = "?";
    } else {
      // Sent as the string it is held as, since a JSON number would lose digits in readers that
      // use doubles.
      item["score"] = entry.score;
      item["scoreText"] = ScoreTextOf(entry.score).Plain();
    }
    entries.push_back(std::move(item));
  }
  const RoundState& round = snapshot.Round();
  // Stays null when the round's number is negative. Within a round, a negative endMillis makes
  // endTime null, while endTimeMillis passes the number on as it is.
  nlohmann::json roundJson = nullptr;
  if (round.number >= 0) {
    roundJson = {
        {"number", round.number},
        {"text", round.text},
        {"running", round.running},
        {"endTime", round.endMillis >= 0 ? nlohmann::json(IsoTime(round.endMillis)) : nlohmann::json()},
        {"endTimeMillis", round.endMillis}};
  }
  const nlohmann::json answer{{"list", BoardParameter(kind)},
                              {"offset", offset},
                              {"limit", limit},
                              {"total", list.Size()},
                              {"scoresHidden", hidden},
                              {"updated", IsoTime(snapshot.TakenMillis())},
                              {"round", std::move(roundJson)},
                              {"entries", std::move(entries)}};
  // Names were checked when uploaded, but an operator's database may hold any bytes: never fail on them.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// game and clock must outlive the site, because building snapshots_ starts a thread that uses
// both.
LeaderboardSite::LeaderboardSite(const GameServer& game, const ServerClock& clock,
                                 const std::filesystem::path& flagFolder)
    : clock_(clock), snapshots_(game, clock), assets_(flagFolder) {}

// Without a query, find gives npos and substr takes the whole target. An unknown name under the
// asset prefix counts as handled and gets its 404 from Get.
bool LeaderboardSite::Handles(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  return path == kPagePath || path.starts_with(kAssetPrefix) || path == kApiPath;
}

WebReply LeaderboardSite::Get(std::string_view target, std::string_view ifNoneMatch) {
  const std::optional<WebTarget> parsed = ParseWebTarget(target);
  if (!parsed)
    return Refusal(400, "unreadable query", kPagePolicy);
  if (parsed->path == kPagePath)
    return Page(parsed->query);
  if (parsed->path == kApiPath)
    return Api(parsed->query);
  if (const WebAsset* asset = assets_.Find(parsed->path))
    return Asset(*asset, ifNoneMatch);
  return Refusal(404, "not found", kPagePolicy);
}

WebReply LeaderboardSite::Asset(const WebAsset& asset, std::string_view ifNoneMatch) const {
  WebReply reply{200, asset.contentType, {{"ETag", asset.etag}, {"Cache-Control", asset.cacheControl}}, ""};
  // The header may list several validators, so the etag is looked for inside it; its quotes keep
  // it from matching part of a longer one. A 304 carries the same headers and an empty body.
  if (!ifNoneMatch.empty() && (ifNoneMatch == "*" || ifNoneMatch.find(asset.etag) != std::string_view::npos))
    reply.status = 304;
  else
    reply.body = asset.body;
  return WithPolicy(std::move(reply), kPagePolicy);
}

WebReply LeaderboardSite::Page(const Query& query) {
  std::string error;
  WebTarget target{kPagePath, query};
  PageRequest request;
  const std::optional<std::string> list = target.Get("list", error);
  const std::optional<std::string> page = target.Get("page", error);
  std::optional<std::string> name = target.Get("name", error);
  if (!error.empty())
    return Refusal(400, error, kPagePolicy);
  if (list) {
    const std::optional<BoardKind> kind = BoardKindOf(*list);
    if (!kind)
      return Refusal(400, "list must be players, countries or round", kPagePolicy);
    request.kind = *kind;
  }
  if (page) {
    const std::optional<long long> number = ParseCount(*page, 1, kMaxOffset / kBoardPageSize);
    if (!number)
      return Refusal(400, "page must be a whole number from 1", kPagePolicy);
    request.page = static_cast<std::size_t>(*number);
  }
  if (name) {
    if (name->size() > kMaxSearchName)
      return Refusal(400, "name is longer than " + std::to_string(kMaxSearchName) + " bytes", kPagePolicy);
    request.name = std::move(*name);
  }

  const std::shared_ptr<const LeaderboardSnapshot> snapshot = snapshots_.Current();
  const std::size_t size = snapshot->List(request.kind).Size();
  // Page 1 is let through even for an empty list. With 250 entries, page 3 starts at 200 and is
  // served, while page 4 starts at 300 and is refused before anything is rendered under its key.
  if (request.page > 1 && (request.page - 1) * kBoardPageSize >= size)
    return Refusal(404, "no such page", kPagePolicy);
  const auto render = [&] { return RenderLeaderboardPage(*snapshot, request); };
  // Searches are not kept: their names are the reader's own and without bound.
  const std::shared_ptr<const RenderedAnswer> rendered =
      request.name.empty() ? snapshot->Rendered("page/" + std::string(BoardParameter(request.kind)) + "/" +
                                                    std::to_string(request.page),
                                                render)
                           : std::make_shared<const RenderedAnswer>(render());
  WebReply reply{200, "text/html; charset=utf-8", {{"Cache-Control", "no-cache"}}, ""};
  if (rendered->countdownAt == std::string::npos) {
    reply.body = rendered->body;
  } else {
    const std::string_view body = rendered->body;
    // Reckoned at the time of this answer, not of the snapshot, so a body rendered earlier still
    // gets the right time. At 0 or less CountdownElement gives the offline text.
    const std::int64_t left = snapshot->Round().endMillis - clock_.NowMillis();
    reply.body.reserve(body.size() + 96);
    // The rendered body is shared between readers and must not change, so the reply is put
    // together from the part before the place, the element and the part after it.
    reply.body.append(body.substr(0, rendered->countdownAt));
    reply.body += CountdownElement(left);
    reply.body.append(body.substr(rendered->countdownAt));
  }
  return WithPolicy(std::move(reply), kPagePolicy);
}

WebReply LeaderboardSite::Api(const Query& query) {
  std::string error;
  // Page ignores parameters it does not know, but here a misspelt one is refused rather than
  // silently giving the default list. The name quoted back is cut to 32 bytes.
  for (const auto& [key, value] : query) {
    if (key != "list" && key != "offset" && key != "limit")
      return Refusal(400, "unknown parameter " + key.substr(0, 32), kApiPolicy);
  }
  WebTarget target{kApiPath, query};
  const std::optional<std::string> list = target.Get("list", error);
  const std::optional<std::string> offsetText = target.Get("offset", error);
  const std::optional<std::string> limitText = target.Get("limit", error);
  if (!error.empty())
    return Refusal(400, error, kApiPolicy);
  BoardKind kind = BoardKind::kPlayers;
  if (list) {
    const std::optional<BoardKind> named = BoardKindOf(*list);
    if (!named)
      return Refusal(400, "list must be players, countries or round", kApiPolicy);
    kind = *named;
  }
  std::size_t offset = 0;
  if (offsetText) {
    const std::optional<long long> number = ParseCount(*offsetText, 0, kMaxOffset);
    if (!number)
      return Refusal(400, "offset must be a whole number from 0 to " + std::to_string(kMaxOffset),
                     kApiPolicy);
    offset = static_cast<std::size_t>(*number);
  }
  std::size_t limit = kBoardPageSize;
  if (limitText) {
    const std::optional<long long> number = ParseCount(*limitText, 1, kBoardPageSize);
    if (!number)
      return Refusal(400, "limit must be a whole number from 1 to " + std::to_string(kBoardPageSize),
                     kApiPolicy);
    limit = static_cast<std::size_t>(*number);
  }
  const std::shared_ptr<const LeaderboardSnapshot> snapshot = snapshots_.Current();
  // The key is made after the defaults are filled in, so a request without parameters shares
  // api/players/0/100 with one that spells them out.
  const std::shared_ptr<const RenderedAnswer> rendered = snapshot->Rendered(
      "api/" + std::string(BoardParameter(kind)) + "/" + std::to_string(offset) + "/" + std::to_string(limit),
      [&] { return RenderedAnswer{ApiJson(*snapshot, kind, offset, limit)}; });
  // Nothing in the body depends on who asks, so shared caches may keep it for a second and scripts
  // of other sites may read it.
  WebReply reply{200,
                 "application/json",
                 {{"Cache-Control", "public, max-age=1"}, {"Access-Control-Allow-Origin", "*"}},
                 rendered->body};
  return WithPolicy(std::move(reply), kApiPolicy);
}

}  // namespace quenvale::backend
