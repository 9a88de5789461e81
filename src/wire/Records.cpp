/*
 * Converts the wire records to JSON text and back. For each record type one VisitFields overload
 * pairs keys with members, and the generic reader and writer both walk that list, so the two
 * directions cannot drift apart. Reading checks the nesting depth, parses, then fills a fresh
 * record through the ReadValue overloads; writing builds a JSON tree with ToJson and dumps it.
 * Records inside records are handled by recursion, and no state outlives a call.
 */
#include "wire/Records.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

namespace quenvale {

namespace {

// Keys stay in insertion order, so a writer emits them in field order.
using Json = nlohmann::ordered_json;

// No record nests deeper than a packet holding a state holding an array.
constexpr int kMaxRecordDepth = 8;

// Calls visit(key, field) for every field in declaration order; the one list both reader and writer use.
template <typename R, typename V>
void VisitFields(R& r, V&& visit) requires std::is_same_v<std::remove_const_t<R>, BalanceRequest> {
  visit("VersionCode", r.VersionCode);
}

// A member added to the struct but not listed here is neither read nor written, though the
// struct's == still compares it. remove_const_t lets the one overload serve the reader, which
// passes a mutable record, and the writer, which passes a const one.
template <typename R, typename V>
void VisitFields(R& r, V&& visit) requires std::is_same_v<std::remove_const_t<R>, GameState> {
  visit("UniquePlayerID", r.UniquePlayerID);
  visit("PlayerName", r.PlayerName);
  visit("CountryCode", r.CountryCode);
  visit("TotalToiletPaperCount", r.TotalToiletPaperCount);
  visit("LeaderboardToiletPaperCount", r.LeaderboardToiletPaperCount);
  visit("VersionCode", r.VersionCode);
  visit("PlatformName", r.PlatformName);
  visit("IsInLoveWithUs", r.IsInLoveWithUs);
  visit("TotalPlayTime", r.TotalPlayTime);
  visit("TotalPlayTime2", r.TotalPlayTime2);
  visit("CurrentToiletPaperPerSecond", r.CurrentToiletPaperPerSecond);
  visit("CurrentToiletPaperPerSecond2", r.CurrentToiletPaperPerSecond2);
  visit("UniqueDeviceID", r.UniqueDeviceID);
  visit("SessionPackageID", r.SessionPackageID);
  visit("SmallCockSize", r.SmallCockSize);
  visit("UserClicksLimited", r.UserClicksLimited);
  visit("AutoClickerPopupCounter", r.AutoClickerPopupCounter);
  visit("StellixEventCounter", r.StellixEventCounter);
}

// TheGameState is a record itself, so reading and writing it comes back to the overload above.
template <typename R, typename V>
void VisitFields(R& r, V&& visit) requires std::is_same_v<std::remove_const_t<R>, GameStatePacket> {
  visit("TheGameState", r.TheGameState);
  visit("AuthorizationCode", r.AuthorizationCode);
}

template <typename R, typename V>
void VisitFields(R& r, V&& visit) requires std::is_same_v<std::remove_const_t<R>, GameStateResponse> {
  visit("CurrentTimeMillis", r.CurrentTimeMillis);
  visit("PlayerRank", r.PlayerRank);
  visit("LiveRankText", r.LiveRankText);
  visit("IsInLoveWithUs", r.IsInLoveWithUs);
  visit("RequiredUpdate", r.RequiredUpdate);
  visit("PlayerKey", r.PlayerKey);
}

template <typename R, typename V>
void VisitFields(R& r, V&& visit) requires std::is_same_v<std::remove_const_t<R>, LeaderboardRequest> {
  visit("UniquePlayerID", r.UniquePlayerID);
  visit("RequestType", r.RequestType);
  visit("CountryCode", r.CountryCode);
}

template <typename R, typename V>
void VisitFields(R& r, V&& visit) requires std::is_same_v<std::remove_const_t<R>, LeaderboardResponse> {
  visit("PlayerNames", r.PlayerNames);
  visit("PlayerScores", r.PlayerScores);
  visit("PlayerCountryCodes", r.PlayerCountryCodes);
  visit("PlayerRank", r.PlayerRank);
  visit("ResponseType", r.ResponseType);
  visit("ListEndTime", r.ListEndTime);
  visit("StellixEventCounter", r.StellixEventCounter);
  visit("LeaderboardResetText", r.LeaderboardResetText);
  visit("SXPlayerScore", r.SXPlayerScore);
}

// Holds for types with a VisitFields overload, and so steers them to the record versions of
// ReadValue and ToJson. A new overload must stand above this concept: lookup here sees only
// earlier declarations, and argument-dependent lookup does not reach into an unnamed namespace.
template <typename R>
concept Record = requires(R& r) {
  VisitFields(r, [](const char*, auto&) {});
};

// Takes true and false only; 0 and 1 are refused, as the number readers refuse booleans.
bool ReadValue(const Json& value, bool& out) {
  if (!value.is_boolean())
    return false;
  out = value.get<bool>();
  return true;
}

// Whole numbers are taken too: 5 reads as 5.0.
bool ReadValue(const Json& value, double& out) {
  if (!value.is_number())
    return false;
  out = value.get<double>();
  return true;
}

// Only whole numbers that fit: anything else would be cut or wrap silently.
template <typename Int>
requires std::is_integral_v<Int> &&(!std::is_same_v<Int, bool>)bool ReadValue(const Json& value, Int& out) {
  // The parser stores a non-negative whole number as unsigned, so this branch handles those, and
  // comparing as uint64 avoids a signed overflow. For a 32-bit field 2147483647 fits and
  // 2147483648 is refused.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
      return false;
    out = static_cast<Int>(number);
    return true;
  }
  // What gets past here is negative. 1.0 and 1e3 are floating-point to the parser and are refused.
  if (!value.is_number_integer())
    return false;
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max())
    return false;
  out = static_cast<Int>(number);
  return true;
}

bool ReadValue(const Json& value, std::string& out) {
  if (!value.is_string())
    return false;
  out = value.get<std::string>();
  return true;
}

template <typename T>
bool ReadValue(const Json& value, std::vector<T>& out) {
  if (!value.is_array())
    return false;
  // Filled apart from out, so one bad entry refuses the whole array and leaves out as it was.
  std::vector<T> entries(value.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!ReadValue(value[i], entries[i]))
      return false;
  }
  out = std::move(entries);
  return true;
}

template <typename T>
bool ReadValue(const Json& value, std::optional<T>& out) {
  // A null never gets here from a record: the record reader skips it, leaving the optional unset.
  T inner{};
  if (!ReadValue(value, inner))
    return false;
  out = std::move(inner);
  return true;
}

template <typename T>
constexpr bool kIsOptional = false;
template <typename T>
constexpr bool kIsOptional<std::optional<T>> = true;

// A bad field does not stop the walk, so on false the record may be partly filled; Read then
// discards it.
template <Record R>
bool ReadValue(const Json& json, R& record) {
  if (!json.is_object())
    return false;
  bool readable = true;
  VisitFields(record, [&](const char* key, auto& field) {
    const auto found = json.find(key);
    // Missing and null keys return before any type check, so the field keeps the value it had,
    // which for Read is the struct's default.
    if (found == json.end() || found->is_null())
      return;
    if (!ReadValue(*found, field))
      readable = false;
  });
  return readable;
}

// Strings, numbers and arrays go through the library's own conversion; a record prefers the more
// constrained overload below.
template <typename T>
Json ToJson(const T& value) {
  return Json(value);
}

template <Record R>
Json ToJson(const R& record) {
  // Must start as an object: a default Json is null, and get_ref would throw on it.
  Json json = Json::object();
  // A record's keys are distinct and come in field order, so each is appended where a lookup by key
  // would first search all those before it.
  auto& fields = json.get_ref<Json::object_t&>();
  std::size_t count = 0;
  // Counts unset optionals too, so the reserve may be slightly more than is used.
  VisitFields(record, [&](const char*, const auto&) { ++count; });
  fields.reserve(count);
  VisitFields(record, [&](const char* key, const auto& field) {
    // Decided at compile time, so that only optionals are tested for being set; a zero, false or
    // empty plain field is still written.
    if constexpr (kIsOptional<std::remove_cvref_t<decltype(field)>>) {
      if (field)
        fields.emplace_back(key, ToJson(*field));
    } else {
      fields.emplace_back(key, ToJson(field));
    }
  });
  return json;
}

template <Record R>
std::optional<R> Read(std::string_view text) {
  if (!JsonNestingWithin(text, kMaxRecordDepth))
    return std::nullopt;
  // Without exceptions a failed parse gives a discarded value, which is no object, so ReadValue
  // refuses it. Empty text and anything but blanks after the object end that way too.
  const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  R record;
  if (!ReadValue(json, record))
    return std::nullopt;
  return record;
}

// Text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes rather than throwing.
template <Record R>
std::string Write(const R& record) {
  return ToJson(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Only counts brackets, without pairing them: "[}" passes here and is left for the parser to
// refuse. With maxDepth 1, "[[1]]" fails at its second bracket.
bool JsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string,
      // while the quote after an escaped backslash does.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// These functions fix the record type for the templates above, which keeps the JSON library out of
// the header.
std::optional<BalanceRequest> ReadBalanceRequest(std::string_view text) {
  return Read<BalanceRequest>(text);
}
std::optional<GameStatePacket> ReadGameStatePacket(std::string_view text) {
  return Read<GameStatePacket>(text);
}
std::optional<GameStateResponse> ReadGameStateResponse(std::string_view text) {
  return Read<GameStateResponse>(text);
}
std::optional<LeaderboardRequest> ReadLeaderboardRequest(std::string_view text) {
  return Read<LeaderboardRequest>(text);
}
std::optional<LeaderboardResponse> ReadLeaderboardResponse(std::string_view text) {
  return Read<LeaderboardResponse>(text);
}

std::string WriteBalanceRequest(const BalanceRequest& record) {
  return Write(record);
}
// A state can be written alone but is read only as part of a packet.
std::string WriteGameState(const GameState& record) {
  return Write(record);
}
std::string WriteGameStatePacket(const GameStatePacket& record) {
  return Write(record);
}
std::string WriteGameStateResponse(const GameStateResponse& record) {
  return Write(record);
}
std::string WriteLeaderboardRequest(const LeaderboardRequest& record) {
  return Write(record);
}
// Empty lists are written as [], not left out.
std::string WriteLeaderboardResponse(const LeaderboardResponse& record) {
  return Write(record);
}

}  // namespace quenvale
