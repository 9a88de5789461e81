#include "backend/GameServer.h"

#include "backend/UploadFields.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"
#include "wire/Country.h"

namespace quenvale::backend {

namespace {

// Most uploads one transaction writes: large enough for 20k uploads a second at one sync per batch.
constexpr std::size_t kMaxBatch = 4096;
// How often the writer looks for the operator's changes when no upload comes.
constexpr auto kSettingsPoll = std::chrono::milliseconds(100);
constexpr std::size_t kListLength = 100;
// Times a batch is decided again because the operator changed the store meanwhile, before its commit
// counts as failed: a store that reports a change at every look is not written in a loop.
constexpr int kMostDecisions = 8;
// The back-off after failed commits: the first wait, doubled with each failure up to the longest.
constexpr auto kFirstRetry = std::chrono::milliseconds(50);
constexpr auto kLongestRetry = std::chrono::milliseconds(5000);

Reply Refuse(int status, std::string why) {
  return Reply{status, std::move(why)};
}

// Accepts 36 characters with hyphens at 8, 13, 18 and 23 and hex digits elsewhere. Both letter
// cases pass and are kept as sent, so the same digits in another case are another key in players_.
bool IsPlayerId(std::string_view id) {
  if (id.size() != 36)
    return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (hyphen ? c != '-' : !hex)
      return false;
  }
  return true;
}

// Printable ASCII only, at most max bytes: what the operator's tools may show of a client's own texts.
std::string PlainAscii(std::string_view text, std::size_t max) {
  // The cut comes before the filter, so dropped bytes still use up room: with max 4, "a<b>cd"
  // gives "ab".
  std::string out;
  for (const char c : text.substr(0, max)) {
    if (c >= 0x20 && c < 0x7f && c != '<' && c != '>')
      out.push_back(c);
  }
  return out;
}

// An amount as the client writes it: a decimal number or a fraction of two; anything else is dropped.
std::string Amount(std::string_view text) {
  if (text.size() > RowLimits::kProductionBytes)
    return "";
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '/' || c == '.'))
      return "";
  }
  return std::string(text);
}

constexpr std::int64_t kHourMillis = 3'600'000;
// Past this many addresses, those whose hour is over are forgotten.
constexpr std::size_t kIdentityWindowsKept = 65'536;

// A whole number as the operator reads it in a reason: long ones by their first digits and length.
std::string Short(const std::string& number) {
  if (number.size() <= 24)
    return number;
  return number.substr(0, 12) + "... (" + std::to_string(number.size()) + " digits)";
}

// A whole number the server stored, or fallback for one it did not (a row from before the field).
mpz_class StoredNumber(const std::string& text, long fallback) {
  mpz_class value;
  if (text.empty() || value.set_str(text, 10) != 0)
    return fallback;
  return value;
}

std::string Seconds(std::int64_t millis) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(millis) / 1000.0);
  return text;
}

// Identifiers compare in one case: the client writes them in lower case.
std::string CanonicalId(std::string_view id) {
  std::string canonical(id);
  for (char& c : canonical) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return canonical;
}

std::string LevelsJson(const std::vector<std::int32_t>& levels) {
  return nlohmann::json(levels).dump();
}

// Codes that are not in the table share one entry, so clients cannot add countries of their own to
// the region list.
std::string CountryOf(std::string_view code) {
  return Country::IndexOfCode(code) >= 0 ? std::string(code) : std::string("UNKNOWN");
}

std::string Json(const LeaderboardResponse& r) {
  return WriteLeaderboardResponse(r);
}

// A row as the server holds it in memory: what it only ever writes, never reads back, is left to the store.
void Held(PlayerRow& row) {
  std::string().swap(row.levels);
  std::string().swap(row.production);
  std::string().swap(row.version);
  std::string().swap(row.platform);
}

}  // namespace

// The offset is atomic because one thread may advance the clock while others read it.
std::int64_t ServerClock::NowMillis() const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + offset_.load();
}

// Positions count from 0 and the text from 1. A comma goes in wherever the digits still to come
// are a multiple of three: position 999999 has the digits 1000000, with six left after the first
// and three after the fourth, giving "#1,000,000".
std::string LiveRankText(std::size_t position) {
  const std::string digits = std::to_string(position + 1);
  std::string text = "#";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0)
      text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

const char* OversizeField(const GameState& state) {
  const struct {
    const char* field;
    std::size_t size;
    std::size_t limit;
  } fields[] = {
      {"CurrentToiletPaperPerSecond", state.CurrentToiletPaperPerSecond.size(), RowLimits::kLevels},
      {"PlayerName", state.PlayerName.size(), RowLimits::kNameBytes},
      {"VersionCode", state.VersionCode.size(), RowLimits::kVersionBytes},
      {"PlatformName", state.PlatformName.size(), RowLimits::kVersionBytes},
      {"UniqueDeviceID", state.UniqueDeviceID.size(), RowLimits::kDeviceIdBytes},
      {"CurrentToiletPaperPerSecond2", state.CurrentToiletPaperPerSecond2.size(),
       RowLimits::kProductionBytes},
  };
  for (const auto& f : fields) {
    if (f.size > f.limit)
      return f.field;
  }
  return nullptr;
}

// Cuts one part off each version per round and stops at the first difference. For "1.2" and "1.10"
// the first parts are equal, then 2 is below 10.
int CompareVersions(std::string_view a, std::string_view b) {
  auto next = [](std::string_view& text) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Compared as whole numbers of any length, so "1.0000000000000000000001" is not a crash.
    std::string number;
    for (const char c : part) {
      if (c < '0' || c > '9')
        return std::string("0");
      number.push_back(c);
    }
    return number.empty() ? std::string("0") : CanonicalWholeNumber(number);
  };
  // Runs until both are used up; the shorter one yields "0" for its missing parts, so "1.2" equals
  // "1.2.0".
  while (!a.empty() || !b.empty()) {
    const int order = CompareWholeNumbers(next(a), next(b));
    if (order != 0)
      return order;
  }
  return 0;
}

GameServer::GameServer(std::unique_ptr<IStorage> storage, IntegrityConstants integrity,
                       BadWordCheck containsBadWord, ServerClock& clock, std::size_t newIdentitiesPerHour,
                       std::unique_ptr<RedisRanks> shared)
    : storage_(std::move(storage)),
      shared_(std::move(shared)),
      integrity_(integrity),
      containsBadWord_(std::move(containsBadWord)),
      clock_(clock),
      newIdentitiesPerHour_(newIdentitiesPerHour) {
  served_ = storage_->ServedBalances();
  ReloadSettings();
  std::size_t clones = 0;
  storage_->ForEachHeldPlayer([&](PlayerRow& row) {
    if (row.id != CanonicalId(row.id)) {
      ++clones;  // a case variant of an identifier stored before they compared in one case
      return;
    }
    Held(row);
    std::string id = row.id;
    auto [it, inserted] = players_.try_emplace(std::move(id), std::move(row));
    if (inserted)
      Place(it->second, nullptr);
  });
  if (clones > 0)
    std::fprintf(stderr, "%zu stored players are case variants of others and are not served\n", clones);
  if (shared_) {
    // Built again when Redis lost the sets; else every row is placed once more, for rows a server
    // committed and was killed before it placed (a row no newer than the one placed changes nothing).
    TendShared();
    FlushShared();
  }
  writer_ = std::jthread([this] { WriterLoop(); });
}

GameServer::~GameServer() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueReady_.notify_all();
  writer_.join();
  if (commits_ > 0)
    std::fprintf(stderr, "%zu uploads written in %zu commits\n", uploadsWritten_, commits_);
}

void GameServer::OnStoreLost(std::function<void(const std::string& why)> lost) {
  std::lock_guard lock(queueMutex_);
  onStoreLost_ = std::move(lost);
}

std::size_t GameServer::FlaggedCount() const {
  std::shared_lock lock(stateMutex_);
  std::size_t flagged = 0;
  for (const auto& [id, row] : players_)
    flagged += row.flagged ? 1 : 0;
  return flagged;
}

std::size_t GameServer::PlayerCount() const {
  std::shared_lock lock(stateMutex_);
  return players_.size();
}

// The caller holds stateMutex_. A negative number means no round, and the end instant itself is
// already outside the round.
bool GameServer::RoundRunning(std::int64_t now) const {
  return settings_.roundNumber >= 0 && now < settings_.roundEndMillis;
}

void GameServer::ReloadSettings() {
  Settings settings = storage_->LoadSettings();
  std::string text = settings.balance.empty() ? BuiltInBalanceText() : settings.balance;
  std::optional<BalanceResponse> balance = ReadCheckedBalance(text).record;
  if (!balance) {
    std::fprintf(stderr, "stored balance unusable, serving the built-in one\n");
    text = BuiltInBalanceText();
    balance = ReadBalanceResponse(text);
  }
  std::string served = WriteBalanceResponse(*balance);
  RememberServed(served);
  std::vector<BalanceResponse> history;
  for (const std::string& old : served_) {
    if (std::optional<BalanceResponse> record = ReadBalanceResponse(old);
        record && ValidateBalance(*record).empty())
      history.push_back(std::move(*record));
  }
  auto prices = std::make_shared<const LevelPrices>(history);
  std::unique_lock lock(stateMutex_);
  const bool newRound = settings.roundNumber != settings_.roundNumber;
  settings_ = std::move(settings);
  balanceText_ = std::move(served);
  bound_.emplace(history);
  prices_ = std::move(prices);
  shopItems_ = balance->Cost.size() + 1;
  if (newRound) {
    event_.Clear();
    for (const auto& [id, row] : players_) {
      if (!row.flagged && row.eventRound == settings_.roundNumber && settings_.roundNumber >= 0)
        event_.Update(id, row.eventScore);
    }
  }
}

void GameServer::RememberServed(const std::string& balanceText) {
  if (std::find(served_.begin(), served_.end(), balanceText) != served_.end())
    return;
  served_.push_back(balanceText);
  try {
    storage_->AddServedBalance(balanceText);
  } catch (const std::exception& error) {
    // Kept in memory all the same; the next start serves it again and stores it then.
    std::fprintf(stderr, "storing the served balance failed: %s\n", error.what());
  }
}

void GameServer::ReloadFlags() {
  const std::vector<std::string> ids = storage_->FlaggedIds();
  const std::unordered_set<std::string> flagged(ids.begin(), ids.end());
  std::unique_lock lock(stateMutex_);
  for (auto& [id, row] : players_) {
    const bool now = flagged.contains(id);
    if (now == row.flagged)
      continue;
    const Standing before{row.flagged, row.country, row.total};
    row.flagged = now;
    row.flagReason = now ? "flagged by the operator" : row.flagReason;
    Place(row, &before);
  }
}

void GameServer::NotePublicChange(const PlayerRow& row) {
  std::lock_guard lock(publicMutex_);
  if (publicAllChanged_)
    return;
  if (publicChanged_.size() >= std::max<std::size_t>(players_.size(), 4096)) {
    publicAllChanged_ = true;
    publicChanged_ = {};
    return;
  }
  publicChanged_.push_back(&row);
}

void GameServer::Place(const PlayerRow& row, const Standing* before) {
  NotePublicChange(row);
  if (shared_)
    sharedPending_.push_back(&row);
  if (before != nullptr && !before->flagged) {
    auto it = countries_.find(before->country);
    if (it != countries_.end()) {
      it->second -= mpz_class(before->total);
      if (it->second == 0)
        countries_.erase(it);
    }
  }
  if (row.flagged) {
    global_.Remove(row.id);
    event_.Remove(row.id);
    return;
  }
  global_.Update(row.id, row.total);
  if (row.total != "0")
    countries_[row.country] += mpz_class(row.total);
  if (settings_.roundNumber >= 0 && row.eventRound == settings_.roundNumber)
    event_.Update(row.id, row.eventScore);
  else
    event_.Remove(row.id);
}

Reply GameServer::GetBalance(std::string_view body) const {
  if (storeLost_)
    return Refuse(503, "storage unavailable");
  if (!ReadBalanceRequest(body))
    return Refuse(400, "unreadable BalanceRequest");
  std::shared_lock lock(stateMutex_);
  return Reply{200, balanceText_};
}

Reply GameServer::GetLeaderboard(std::string_view body) const {
  if (storeLost_)
    return Refuse(503, "storage unavailable");
  const std::optional<LeaderboardRequest> request = ReadLeaderboardRequest(body);
  if (!request)
    return Refuse(400, "unreadable LeaderboardRequest");
  const std::int32_t type = request->RequestType;
  if (type != kPlayersList && type != kRegionsList && type != kEventList)
    return Refuse(400, "unknown RequestType");
  const std::string id = CanonicalId(request->UniquePlayerID);
  const std::int64_t now = clock_.NowMillis();

  std::shared_lock lock(stateMutex_);
  LeaderboardResponse answer;
  answer.ResponseType = type;
  answer.StellixEventCounter = settings_.roundNumber;
  answer.ListEndTime = RoundRunning(now) ? settings_.roundEndMillis - now : -1;
  answer.LeaderboardResetText = settings_.roundText;
  answer.PlayerRank = -1;
  if (type == kRegionsList && shared_)
    return SharedRegions(id, std::move(answer), lock);
  if (type == kRegionsList) {
    std::vector<std::pair<const std::string*, const mpz_class*>> sums;
    for (const auto& [code, sum] : countries_)
      sums.emplace_back(&code, &sum);
    std::sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) {
      return *a.second != *b.second ? *a.second > *b.second : *a.first < *b.first;
    });
    const auto player = players_.find(id);
    for (const auto& [code, sum] : sums) {
      if (player != players_.end() && !player->second.flagged && player->second.country == *code)
        answer.PlayerRank = static_cast<std::int32_t>(answer.PlayerCountryCodes.size());
      answer.PlayerNames.push_back(Country::NameOfCode(*code));
      answer.PlayerScores.push_back(sum->get_str());
      answer.PlayerCountryCodes.push_back(*code);
    }
    return Reply{200, Json(answer)};
  }
  if (shared_)
    return SharedList(id, std::move(answer), lock);
  const Ranking& ranking = type == kPlayersList ? global_ : event_;
  for (const Ranking::Entry& entry : ranking.Top(kListLength)) {
    const PlayerRow& row = players_.at(entry.id);
    answer.PlayerNames.push_back(row.name);
    answer.PlayerScores.push_back(entry.score);
    answer.PlayerCountryCodes.push_back(row.country);
  }
  if (const auto position = ranking.PositionOf(id))
    answer.PlayerRank = static_cast<std::int32_t>(*position);
  if (type == kEventList) {
    if (const auto score = event_.ScoreOf(id))
      answer.SXPlayerScore = *score;
  }
  return Reply{200, Json(answer)};
}

void GameServer::UploadSave(std::string_view body, std::string_view playerKey, std::string client,
                            std::function<void(Reply)> done) {
  std::optional<GameStatePacket> packet = ReadGameStatePacket(body);
  if (!packet)
    return done(Refuse(400, "unreadable GameStatePacket"));
  GameState& state = packet->TheGameState;
  if (AuthorizationCodeOf(state, integrity_) != packet->AuthorizationCode)
    return done(Refuse(403, "integrity mismatch"));
  if (!IsPlayerId(state.UniquePlayerID))
    return done(Refuse(400, "UniquePlayerID is not an identifier"));
  if (!IsWholeNumber(state.TotalToiletPaperCount))
    return done(Refuse(400, "TotalToiletPaperCount is not a whole number"));
  if (const char* field = OversizeField(state))
    return done(Refuse(400, std::string(field) + " is too long"));
  std::shared_ptr<const LevelPrices> prices;
  std::size_t shopItems = 0;
  {
    std::shared_lock lock(stateMutex_);
    prices = prices_;
    shopItems = shopItems_;
  }
  if (std::string why; !FieldsInRange(state, shopItems, why))
    return done(Refuse(400, std::move(why)));

  Upload upload;
  PlayerRow& row = upload.row;
  row.id = CanonicalId(state.UniquePlayerID);
  row.name = RankedPlayerName(state.PlayerName, containsBadWord_).value_or("");  // "": numbered below
  row.country = CountryOf(state.CountryCode);
  row.total = CanonicalWholeNumber(state.TotalToiletPaperCount);
  row.playTime = state.TotalPlayTime;
  row.playTime2 = state.TotalPlayTime2;
  row.levels = LevelsJson(state.CurrentToiletPaperPerSecond);
  row.production = Amount(state.CurrentToiletPaperPerSecond2);
  row.version = PlainAscii(state.VersionCode, RowLimits::kVersionBytes);
  row.platform = PlainAscii(state.PlatformName, RowLimits::kVersionBytes);
  // Priced here, on the network thread, so that the one writer only compares.
  upload.affordable = prices->Affordable(state.CurrentToiletPaperPerSecond, mpz_class(row.total));
  upload.levels = std::move(state.CurrentToiletPaperPerSecond);
  upload.eventCounter = state.StellixEventCounter;
  upload.playerKey = std::string(playerKey.substr(0, 128));
  upload.client = std::move(client);
  upload.done = std::move(done);
  bool wake = false;
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(upload));
    // A busy writer takes this upload with its next batch: only a waiting one is woken.
    wake = std::exchange(writerWaiting_, false);
  }
  if (wake)
    queueReady_.notify_one();
}

void GameServer::WriterLoop() {
  std::deque<Upload> batch;
  while (true) {
    {
      std::unique_lock lock(queueMutex_);
      if (queue_.empty() && !stopping_) {
        writerWaiting_ = true;
        queueReady_.wait_for(lock, kSettingsPoll, [this] { return !queue_.empty() || stopping_; });
        writerWaiting_ = false;
      }
      if (stopping_ && queue_.empty())
        return;
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    // A lost store is looked for at each turn, so one deleted while no upload comes is noticed too.
    const bool lost = StoreLost();
    if (!lost && !BackingOff()) {
      ReadOperatorChanges();
      if (shared_)
        TendShared();
    }
    if (!batch.empty())
      WriteBatch(batch);
    batch.clear();
  }
}

bool GameServer::BackingOff() const {
  return failedCommits_ > 0 && std::chrono::steady_clock::now() < retryAt_;
}

bool GameServer::StoreLost() {
  if (storeLost_)
    return true;
  const std::string why = storage_->Gone();
  if (why.empty())
    return false;
  storeLost_ = true;
  std::fprintf(stderr, "the database is lost: %s; answering nothing more, stopping\n", why.c_str());
  std::function<void(const std::string&)> lost;
  {
    std::lock_guard lock(queueMutex_);
    lost = onStoreLost_;
  }
  if (lost)
    lost(why);
  return true;
}

void GameServer::Adopt(std::vector<PlayerRow>& rows) {
  for (PlayerRow& row : rows) {
    auto [it, inserted] = players_.try_emplace(row.id);
    PlayerRow& held = it->second;
    const Standing before{held.flagged, std::move(held.country), std::move(held.total)};
    held = std::move(row);
    Held(held);
    Place(held, inserted ? nullptr : &before);
  }
}

void GameServer::ReadOperatorChanges() {
  try {
    if (storage_->ChangedElsewhere()) {
      ReloadSettings();
      ReloadFlags();
    }
    // Players another server wrote since this one read them: the batch is decided again from these.
    std::vector<PlayerRow> changed = storage_->TakeChangedPlayers();
    if (!changed.empty()) {
      std::unique_lock lock(stateMutex_);
      Adopt(changed);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "reading the operator's changes failed: %s\n", error.what());
  }
}

bool GameServer::ShowsReset(const Upload& upload, const PlayerRow* before, const mpz_class& total,
                            std::int64_t elapsed) const {
  // The reset zeroes the total and the levels, so what the upload holds must have been bought with, and
  // earned from nothing within, the time since the last upload; a newcomer's, within its play time.
  if (!upload.affordable)
    return false;
  if (before == nullptr) {
    return total <= bound_->FirstTotal(upload.levels, upload.row.playTime, upload.row.playTime2) &&
           total <=
               bound_->AfreshWithin(upload.levels, static_cast<std::int64_t>(upload.row.playTime * 1000));
  }
  return total < mpz_class(before->total) && total <= bound_->AfreshWithin(upload.levels, elapsed);
}

bool GameServer::MayCreateIdentity(const std::string& client, std::int64_t now, std::size_t pending) const {
  if (newIdentitiesPerHour_ == 0)
    return true;
  const auto it = identityWindows_.find(client);
  const std::size_t used =
      it != identityWindows_.end() && now - it->second.start < kHourMillis ? it->second.count : 0;
  return used + pending < newIdentitiesPerHour_;
}

void GameServer::CountIdentities(const std::unordered_map<std::string, std::size_t>& newPerClient,
                                 std::int64_t now) {
  if (newIdentitiesPerHour_ == 0)
    return;
  if (identityWindows_.size() > kIdentityWindowsKept)
    std::erase_if(identityWindows_,
                  [now](const auto& entry) { return now - entry.second.start >= kHourMillis; });
  for (const auto& [client, count] : newPerClient) {
    IdentityWindow& window = identityWindows_[client];
    if (now - window.start >= kHourMillis)
      window = IdentityWindow{now, 0};
    window.count += count;
  }
}

std::vector<PlayerRow> GameServer::Decide(const std::deque<Upload>& batch, std::int64_t now,
                                          std::vector<bool>& requiredUpdate, std::vector<KeyVerdict>& keys,
                                          std::vector<bool>& refused,
                                          std::unordered_map<std::string, std::size_t>& newPerClient) const {
  // Rows as they will stand after the batch; a player uploading twice in it is checked against the first.
  std::unordered_map<std::string, PlayerRow> after;
  requiredUpdate.assign(batch.size(), false);
  keys.assign(batch.size(), KeyVerdict{});
  refused.assign(batch.size(), false);
  newPerClient.clear();
  {
    std::shared_lock lock(stateMutex_);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const Upload& upload = batch[i];
      PlayerRow row = upload.row;
      const PlayerRow* before = nullptr;
      if (auto it = after.find(row.id); it != after.end())
        before = &it->second;
      else if (auto known = players_.find(row.id); known != players_.end())
        before = &known->second;
      if (before == nullptr) {
        std::size_t& pending = newPerClient[upload.client];
        if (!MayCreateIdentity(upload.client, now, pending)) {
          refused[i] = true;
          continue;
        }
        ++pending;
      }
      keys[i] = CheckPlayerKey(keys_, batch[i].playerKey, before, now, row);
      if (keys[i].refused)
        continue;  // changes nothing: not the player's own upload
      if (row.name.empty()) {
        // A name that fails the rules: the numbered one the player has, else a new one, drawn at random so
        // that it tells nothing about the identifier.
        row.name =
            before != nullptr && IsNumberedPlayerName(before->name)
                ? before->name
                : "Player " + std::to_string(std::uniform_int_distribution<int>(1000, 99999)(nameNumbers_));
      }

      const mpz_class total(row.total);
      const std::int64_t elapsed = before == nullptr ? 0 : now - before->lastSeenMillis;
      GrowthBudget budget;
      std::string why;  // what makes the upload implausible, for the operator
      if (!upload.affordable)
        why = "levels " + row.levels + " cost more than the total " + Short(row.total);
      if (before == nullptr) {
        if (why.empty() && !bound_->AdmitFirst(upload.levels, row.playTime, row.playTime2, total, budget))
          why = "a first total of " + Short(row.total) + " after " +
                Seconds(static_cast<std::int64_t>(row.playTime * 1000)) + " of play with levels " +
                row.levels;
      } else {
        const mpz_class stored(before->total);
        budget.allowance = StoredNumber(before->allowance, -1);
        budget.offline = StoredNumber(before->offlineCredit, 0);
        if (why.empty() && !bound_->Admit(upload.levels, elapsed, total - stored, budget))
          why = "grew from " + Short(before->total) + " to " + Short(row.total) + " in " + Seconds(elapsed) +
                " with levels " + row.levels;
      }
      const bool wasFlagged = before != nullptr && before->flagged;
      row.flagged = wasFlagged || !why.empty();
      row.flagReason = wasFlagged ? before->flagReason : why;
      row.allowance = budget.allowance.get_str();
      row.offlineCredit = budget.offline.get_str();
      if (RoundRunning(now) && upload.eventCounter == settings_.roundNumber) {
        // A join counts from zero only after the reset; any other from the total it joins with, so that
        // sending the round's number alone never enters paper earned before the round.
        const bool joined = before != nullptr && before->eventRound == settings_.roundNumber;
        row.eventRound = settings_.roundNumber;
        row.eventBase = joined                                       ? before->eventBase
                        : ShowsReset(upload, before, total, elapsed) ? "0"
                                                                     : row.total;
        const mpz_class since = total - mpz_class(row.eventBase);
        row.eventScore = since > 0 ? since.get_str() : std::string("0");
      } else if (before != nullptr) {
        row.eventRound = before->eventRound;
        row.eventScore = before->eventScore;
        row.eventBase = before->eventBase;
      }
      row.lastSeenMillis = now;
      requiredUpdate[i] =
          !settings_.minVersion.empty() && CompareVersions(row.version, settings_.minVersion) < 0;
      const std::string id = row.id;
      after[id] = std::move(row);
    }
  }
  std::vector<PlayerRow> rows;
  rows.reserve(after.size());
  for (auto& [id, row] : after)
    rows.push_back(std::move(row));
  return rows;
}

bool GameServer::Commit(const std::deque<Upload>& batch, std::int64_t now, std::vector<PlayerRow>& rows,
                        std::vector<bool>& requiredUpdate, std::vector<KeyVerdict>& keys,
                        std::vector<bool>& refused,
                        std::unordered_map<std::string, std::size_t>& newPerClient) {
  std::string failure = "the store changed at every one of " + std::to_string(kMostDecisions) + " tries";
  for (int decision = 0; decision < kMostDecisions; ++decision) {
    rows = Decide(batch, now, requiredUpdate, keys, refused, newPerClient);
    try {
      const auto started = std::chrono::steady_clock::now();
      if (storage_->WritePlayers(rows)) {
        metrics_.Commit(rows.size(), std::chrono::steady_clock::now() - started);
        if (failedCommits_ > 0)
          std::fprintf(stderr, "writing players works again, after %zu failed commits\n", failedCommits_);
        failedCommits_ = 0;
        retryDelay_ = std::chrono::milliseconds(0);
        return true;
      }
    } catch (const std::exception& error) {
      failure = error.what();
      break;
    }
    // The operator changed the store after these rows were decided: decide them again, having read it.
    ReadOperatorChanges();
  }
  // Told once per spell of trouble; uploads meanwhile are answered 503, and their clients retry later.
  if (failedCommits_++ == 0)
    std::fprintf(stderr, "writing %zu players failed, answering uploads 503 and retrying: %s\n", rows.size(),
                 failure.c_str());
  retryDelay_ = std::min<std::chrono::milliseconds>(std::max(kFirstRetry, 2 * retryDelay_), kLongestRetry);
  retryAt_ = std::chrono::steady_clock::now() + retryDelay_;
  return false;
}

void GameServer::WriteBatch(std::deque<Upload>& batch) {
  const std::int64_t now = clock_.NowMillis();
  std::vector<bool> requiredUpdate, refused;
  std::vector<KeyVerdict> keys;
  std::unordered_map<std::string, std::size_t> newPerClient;
  std::vector<PlayerRow> rows;
  // What was committed is answered only while the file it went to is still the database's: otherwise
  // it would be gone at the next start.
  if (storeLost_ || BackingOff() || !Commit(batch, now, rows, requiredUpdate, keys, refused, newPerClient) ||
      StoreLost()) {
    for (Upload& upload : batch)
      upload.done(Refuse(503, "storage unavailable"));
    return;
  }
  CountIdentities(newPerClient, now);
  uploadsWritten_ += batch.size();
  ++commits_;

  std::vector<GameStateResponse> answers(batch.size());
  std::vector<std::optional<std::size_t>> sharedPositions;
  if (shared_) {
    {
      std::unique_lock lock(stateMutex_);
      Adopt(rows);
    }
    // The rows are committed: placed in the shared ranks before they are answered, from where the
    // answers' ranks come.
    std::vector<std::string> ids;
    for (const Upload& upload : batch)
      ids.push_back(upload.row.id);
    if (!FlushShared() || !SharedPositions(ids, sharedPositions)) {
      for (Upload& upload : batch)
        upload.done(Refuse(503, "ranks unavailable"));
      return;
    }
  }
  {
    std::unique_lock lock(stateMutex_);
    if (!shared_)
      Adopt(rows);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (keys[i].refused || refused[i])
        continue;
      GameStateResponse& answer = answers[i];
      if (!keys[i].issued.empty())
        answer.PlayerKey = keys[i].issued;
      answer.CurrentTimeMillis = now;
      answer.RequiredUpdate = requiredUpdate[i];
      answer.PlayerRank = -1;
      if (const auto position = shared_ ? sharedPositions[i] : global_.PositionOf(batch[i].row.id)) {
        answer.PlayerRank = static_cast<std::int32_t>(*position);
        answer.LiveRankText = LiveRankText(*position);
      } else {
        answer.IsInLoveWithUs = true;  // flagged: kept out of the rankings
      }
    }
  }
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (keys[i].refused)
      batch[i].done(Refuse(401, batch[i].playerKey.empty() ? "player key required" : "wrong player key"));
    else if (refused[i])
      batch[i].done(Refuse(429, "too many new players from this address"));
    else
      batch[i].done(Reply{200, WriteGameStateResponse(answers[i])});
  }
}

}  // namespace quenvale::backend
