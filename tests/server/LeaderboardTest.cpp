// The leaderboard as a player meets it in the running game scene, against a network client the test
// answers: opening and the upload before each list, the tabs, the three lists, the hidden scores and the
// countdown of the partner event's round, and the new round's reset through the start-up scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "screens/SplashScene.h"
#include "server/Leaderboard.h"
#include "support/FakeHttpClient.h"
#include "support/GameFixture.h"
#include "wire/BuiltInBalance.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

using testing::FakeHttpClient;
using testing::GameFixture;
using testing::Posted;

// One visible row as read back from the screen. The flag is the sprite's name, and own is derived
// from the row's background colour.
struct Row {
  std::string rank;
  std::string name;
  std::string score;
  std::string flag;
  bool own = false;
};

// n entries, best first: "Name 0" with 900,000 paper, each next one 1,000 less; codes DE, FR, US in turn.
LeaderboardResponse Entries(int n, std::int32_t type, int rank, std::int64_t endTime = -1) {
  // The codes repeat every three entries, so entry 4 is FR with a score of 896000, which the
  // screen writes as "896,000".
  static const char* codes[] = {"DE", "FR", "US"};
  LeaderboardResponse r;
  for (int i = 0; i < n; ++i) {
    r.PlayerNames.push_back("Name " + std::to_string(i));
    r.PlayerScores.push_back(std::to_string(900'000 - 1000 * i));
    r.PlayerCountryCodes.push_back(codes[i % 3]);
  }
  // The rank counts from 0: a rank of 2 shows as "Rank: 3", and -1 means the player has no entry.
  r.PlayerRank = rank;
  r.ResponseType = type;
  // Milliseconds left in the round; the default of -1 stands for no round running.
  r.ListEndTime = endTime;
  // This equals the round stored in SetUp, so these answers announce nothing new unless a test
  // changes the counter.
  r.StellixEventCounter = 3;
  return r;
}

// Runs the real game scene against a fake network client. A test presses buttons, which post
// requests, and answers them through the helpers, which take the oldest open request of a type.
// The order in which a test answers therefore has to follow the order in which requests were
// posted.
class LeaderboardScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client and the store contents must be in place before Start, because the game reads the
    // stores and posts its first requests while starting.
    f.http = &http;
    f.beforeStart = [](SecureStore& s, PlainStore& p) {
      s.SetString(keys::Country_Code, "DE");
      // The lifetime total, shown as "4,321" in the player's own line when the list holds no score
      // for them.
      s.SetString(keys::OverallPaperCount, "4321");
      s.SetString(keys::UniquePlayerID, "1a2b3c4d-0000-4000-8000-00000000002a");
      s.SetInt(keys::Last_Stellix_Event_Counter, 3);
      s.SetInt(keys::Name_Convert, 1);
      p.SetString(keys::PlayerName, "Paper Baron");
    };
  }
  // The game running, its balance and first upload answered: nothing is in flight.
  void Start() {
    f.Start();
    Ok("getbalance", BuiltInBalanceText());
    Ok("uploadsave", UploadAnswer());
  }
  // The rank of 4 is what the controller remembers from this answer. The opening test later
  // answers with 9 to prove that the screen's own upload leaves it alone.
  static std::string UploadAnswer() { return WriteGameStateResponse({1'000'000, 4, "#5", false, false, {}}); }

  GameManager& game() { return f.game(); }
  Leaderboard& board() { return *game().LeaderboardScreen(); }

  void Ok(const std::string& type, std::string body) {
    Posted* open = http.OldestOpen(type);
    // A fatal assertion leaves only this helper, not the test that called it, so a missing request
    // is followed by further failures in the test.
    ASSERT_NE(open, nullptr) << "no open " << type << " request";
    // Holding a reference of its own keeps the request alive while Finish runs, whatever the
    // completion does to the client's list of posted requests.
    const std::shared_ptr<HttpRequest> request = open->request;
    request->Finish({false, "", 200, std::move(body)});
    // The frame lets the game act on the answer before the test looks at the screen or at the next
    // request.
    f.Frames(1);
  }
  // The list request posted last, read.
  LeaderboardRequest ListRequest() {
    Posted* open = http.NewestOpen("getleaderboard");
    // EXPECT is used because an ASSERT cannot return from a function with a result. A missing or
    // unreadable request yields a default one, which the caller's own checks then compare.
    EXPECT_NE(open, nullptr);
    return open ? ReadLeaderboardRequest(open->body).value_or(LeaderboardRequest{}) : LeaderboardRequest{};
  }
  // Answers the oldest list request open, as the network would.
  void AnswerList(const LeaderboardResponse& answer) {
    Ok("getleaderboard", WriteLeaderboardResponse(answer));
  }
  // Asks for the list showing once more and answers it.
  void AnswerAgain(const LeaderboardResponse& answer) {
    // This posts the list request directly, without an upload before it. No older list request may
    // be open, or AnswerList would answer that one instead.
    board().RequestLeaderboard();
    AnswerList(answer);
  }

  // "LEADERBOARD", the delayed upload answered: the players list is asked for.
  void Open() {
    ASSERT_TRUE(f.Press("LEADERBOARD"));
    // The opening's upload is posted somewhere between 0.3 and 0.45 seconds after the press, so a
    // shorter wait would find no request to answer.
    f.Wait(0.45f);
    Ok("uploadsave", UploadAnswer());
  }
  // A tab pressed and its upload answered: its list is asked for.
  void Switch(const char* tab) {
    ASSERT_TRUE(f.Press(tab));
    Ok("uploadsave", UploadAnswer());
  }

  std::vector<Row> Rows() {
    std::vector<Row> rows;
    Leaderboard& b = board();
    for (std::size_t i = 0; i < b.BackgroundImages.size(); ++i) {
      // Unused rows are inactive and are skipped, so an index into the result is a position among
      // the visible rows. All the label and image lists share the index i.
      if (!b.BackgroundImages[i]->gameObject().activeSelf())
        continue;
      const SpriteRef& flag = b.FlagsImages[i]->sprite;
      // The second background colour marks the player's own row.
      rows.push_back({b.RankTexts[i]->text(), b.PlayerNameTexts[i]->text(), b.PlayerScoreTexts[i]->text(),
                      flag ? flag->name : "", b.BackgroundImages[i]->color == b.ItemBackgroundColors[1]});
    }
    return rows;
  }
  std::vector<std::string> Scores() {
    std::vector<std::string> scores;
    for (const Row& row : Rows())
      scores.push_back(row.score);
    return scores;
  }
  // Both halves must hold: the bar is on and the content is off. The objects' own flags are read,
  // so the result also has a meaning while the screen itself is closed.
  bool Loading() { return board().LoadingBar->activeSelf() && !board().ContentContainer->activeSelf(); }
  // Takes a pointer to a member, so one helper reads any of the labels in the player's own line.
  std::string Own(Text* Leaderboard::*text) { return (board().*text)->text(); }

  FakeHttpClient http;
  GameFixture f;
};

TEST_F(LeaderboardScreen, OpeningShowsTheLoadingBarThenUploadsAndAsksForThePlayers) {
  Start();
  ASSERT_TRUE(f.Press("LEADERBOARD"));
  EXPECT_TRUE(board().gameObject().activeSelf());
  EXPECT_TRUE(Loading());
  EXPECT_FALSE(game().TheOutline->activeSelf());
  // The rank numbers are filled in before any answer has come, for all 100 rows.
  EXPECT_EQ(board().RankTexts.front()->text(), "1");
  EXPECT_EQ(board().RankTexts.back()->text(), "100");
  EXPECT_EQ(Own(&Leaderboard::MyNameText), "Paper Baron");
  EXPECT_EQ(Own(&Leaderboard::MyRankText), "Rank: -");
  EXPECT_EQ(Own(&Leaderboard::MyScoreText), "-");
  EXPECT_EQ(board().MyFlagImage->sprite->name, "Germany");

  // The upload waits for the screen's animation.
  f.Wait(0.3f);
  EXPECT_EQ(http.OpenCount("uploadsave"), 0u);
  // Together with the wait above this makes 0.45 seconds, past the delay.
  f.Wait(0.15f);
  ASSERT_EQ(http.OpenCount("uploadsave"), 1u);
  // The rank of 9 differs from the 4 given at start, so the check of lastPlayerRank below can tell
  // which answer the controller kept.
  Ok("uploadsave", WriteGameStateResponse({2'000'000, 9, "#10", false, false, {}}));
  const LeaderboardRequest request = ListRequest();
  EXPECT_EQ(request.RequestType, kPlayersList);
  EXPECT_EQ(request.UniquePlayerID, "1a2b3c4d-0000-4000-8000-00000000002a");
  EXPECT_EQ(request.CountryCode, "");
  EXPECT_EQ(game().lastPlayerRank, 4) << "the screen's upload answer is not the controller's";

  AnswerList(Entries(3, kPlayersList, 1));
  EXPECT_FALSE(Loading());
  ASSERT_EQ(Rows().size(), 3u);

  // Closing shows the loading bar for the next opening.
  ASSERT_TRUE(f.Press("LEADERBOARD_EXIT"));
  EXPECT_FALSE(board().gameObject().activeSelf());
  EXPECT_TRUE(game().TheOutline->activeSelf());
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_TRUE(Loading());
}

TEST_F(LeaderboardScreen, AServerErrorOrAnUnreadableListLeavesTheLoadingBar) {
  Start();
  ASSERT_TRUE(f.Press("LEADERBOARD"));
  f.Wait(0.45f);
  // The upload's answer is the trigger for the list request, so an error here means that no list
  // is asked for.
  Ok("uploadsave", "server_error");
  EXPECT_EQ(http.OpenCount("getleaderboard"), 0u);
  EXPECT_TRUE(Loading());

  Switch("REGIONS");
  for (const char* body : {"<html>", "{\"PlayerNames\":7}", ""}) {
    Ok("getleaderboard", body);
    // Pressing the tab already showing posts nothing, so going to the other tab and back is what
    // brings about new requests.
    Switch("PLAYERS");
    Switch("REGIONS");
  }
  // A score that is no amount makes the whole answer unreadable: nothing of it shows.
  LeaderboardResponse bad = Entries(5, kRegionsList, 0);
  // Only the fourth of five scores is bad. The three good entries before it must not show either,
  // so the answer has to be checked as a whole before any row is filled.
  bad.PlayerScores[3] = "lots";
  AnswerList(bad);
  EXPECT_TRUE(Loading());
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(board().firstResponse);
}

TEST_F(LeaderboardScreen, OpeningAfterTheRegionsTabShowsTheTopPlayersAgain) {
  Start();
  Open();
  Switch("REGIONS");
  EXPECT_EQ(ListRequest().RequestType, kRegionsList);
  AnswerList(Entries(3, kRegionsList, 0));
  // On the regions tab the player's own line names their country; on reopening it must go back to
  // the player's name.
  EXPECT_EQ(Own(&Leaderboard::MyNameText), "Germany");
  ASSERT_TRUE(f.Press("LEADERBOARD_EXIT"));

  Open();
  EXPECT_EQ(board().LeaderboardHeaderText->text(), "Top 100:");
  // Colour 1 marks the active tab and colour 0 the other two.
  EXPECT_EQ(board().PlayersButtonImage->color, board().ButtonColors[1]);
  EXPECT_EQ(board().RegionsButtonImage->color, board().ButtonColors[0]);
  EXPECT_EQ(board().StellixButtonImage->color, board().ButtonColors[0]);
  EXPECT_EQ(Own(&Leaderboard::MyNameText), "Paper Baron");
  EXPECT_EQ(ListRequest().RequestType, kPlayersList);
}

TEST_F(LeaderboardScreen, EachTabPostsOnceAndItsOwnTabDoesNothing) {
  Start();
  Open();
  AnswerList(Entries(3, kPlayersList, 0));
  struct Case {
    const char* tab;
    const char* title;
    std::int32_t type;
    const char* rank;
  };
  // The players list is showing when the loop starts, so it comes last: each press in this order
  // goes to a tab that is not yet active.
  const Case cases[] = {{"STELLIX", "Stellix Ranking:", kEventList, "SX Rank: -"},
                        {"REGIONS", "Regions:", kRegionsList, "Rank: -"},
                        {"PLAYERS", "Top 100:", kPlayersList, "Rank: -"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    const std::size_t haptics = f.haptics.played.size();
    const std::size_t posted = http.posted.size();
    ASSERT_TRUE(f.Press(c.tab));
    EXPECT_EQ(f.haptics.played.size(), haptics + 1);
    // The one request posted at the press is the upload; the list request follows only once that
    // is answered.
    EXPECT_EQ(http.posted.size(), posted + 1) << "at once, without the opening's delay";
    EXPECT_EQ(board().LeaderboardHeaderText->text(), c.title);
    EXPECT_EQ(Own(&Leaderboard::MyRankText), c.rank);
    EXPECT_TRUE(Loading());
    EXPECT_EQ(board().UniqueIDText->gameObject().activeSelf(), c.type == kEventList);
    if (c.type == kEventList) {
      // The text holds the first eight characters of the stored ID, the part before its first
      // dash.
      EXPECT_EQ(board().UniqueIDText->text(), "Your ID: 1a2b3c4d");
    }
    Ok("uploadsave", UploadAnswer());
    EXPECT_EQ(ListRequest().RequestType, c.type);
    AnswerList(Entries(2, c.type, 0));

    // The tab that shows: no haptic, no request, nothing changes.
    ASSERT_TRUE(f.Press(c.tab));
    f.Wait(0.5f);
    EXPECT_EQ(f.haptics.played.size(), haptics + 1);
    // The two are the upload and the list request of the first press; the second press adds none.
    EXPECT_EQ(http.posted.size(), posted + 2);
    EXPECT_FALSE(Loading());
  }
}

TEST_F(LeaderboardScreen, TheLateAnswerOfThePreviousTabIsIgnored) {
  Start();
  Open();
  ASSERT_EQ(http.OpenCount("getleaderboard"), 1u);  // the players list, not answered yet
  Switch("REGIONS");
  ASSERT_EQ(http.OpenCount("getleaderboard"), 2u);

  // The regions tab is active and has its own request open, so a players list must be dropped.
  // Showing it would put player rows under the regions title.
  AnswerList(Entries(5, kPlayersList, 0));  // the older request: the players list
  EXPECT_TRUE(Loading());
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(board().firstResponse);

  LeaderboardResponse regions = Entries(2, kRegionsList, 1);
  // The codes are swapped in so that the first row must read "France" although the entry's name is
  // "Name 0".
  regions.PlayerCountryCodes = {"FR", "DE"};
  AnswerList(regions);
  EXPECT_FALSE(Loading());
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[0].name, "France");

  // An answer that arrives while the screen is closed changes nothing either.
  Switch("PLAYERS");
  ASSERT_TRUE(f.Press("LEADERBOARD_EXIT"));
  AnswerList(Entries(7, kPlayersList, 0));
  // The tab is still the one the late answer belongs to, so it is the closed screen that stops it.
  // The two rows left are those of the regions list.
  EXPECT_EQ(board().currentLeaderboardActiveType, Leaderboard::Players);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(LeaderboardScreen, ThePlayersListShowsTheRowsInOrderAndTheOwnRankBelow) {
  struct Case {
    const char* what;
    int entries;
    int rank;
    std::size_t rows;
    const char* ownRank;
    const char* ownScore;
    int highlighted;
  };
  // Ranks count from 0 and row i scores 900,000 - 1,000 * i, so rank 2 gives "Rank: 3" with
  // 898,000 and rank 99 gives "Rank: 100" with 801,000. When the rank points past the rows, the
  // rank still shows but the score falls back to the stored lifetime total.
  const Case cases[] = {
      {"in the list", 30, 2, 30, "Rank: 3", "898,000", 2},
      {"no entry: the lifetime total", 30, -1, 30, "Rank: -", "4,321", -1},
      {"outside the top 100", 100, 149, 100, "Rank: 150", "4,321", -1},
      {"more than 100 entries", 130, 99, 100, "Rank: 100", "801,000", 99},
      {"a rank past a short list", 10, 40, 10, "Rank: 41", "4,321", -1},
  };
  Start();
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerAgain(Entries(c.entries, kPlayersList, c.rank));
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows[0].rank, "1");
    EXPECT_EQ(rows[0].name, "Name 0");
    EXPECT_EQ(rows[0].score, "900,000");
    EXPECT_EQ(rows[0].flag, "Germany");
    EXPECT_EQ(rows[1].flag, "France");
    // With 130 entries only the first 100 get a row, so the last name is "Name 99".
    EXPECT_EQ(rows.back().name, "Name " + std::to_string(c.rows - 1));
    // A highlighted value of -1 matches no index, so in those cases no row may carry the own
    // colour.
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].own, static_cast<int>(i) == c.highlighted) << i;
    EXPECT_EQ(Own(&Leaderboard::MyRankText), c.ownRank);
    EXPECT_EQ(Own(&Leaderboard::MyScoreText), c.ownScore);
    // The next answer starts from the placeholder, as a new request does.
    board().FillEmptyPlayerDatas();
  }
}

TEST_F(LeaderboardScreen, NamesAndTheResetTextShowAsReceived) {
  Start();
  Open();
  LeaderboardResponse answer = Entries(2, kPlayersList, 0);
  answer.PlayerNames[0] = "<color=#FF0000>Red</color>";
  AnswerList(answer);
  const Text& name = *board().PlayerNameTexts[0];
  EXPECT_EQ(name.text(), "<color=#FF0000>Red</color>");
  // A label that read the tags would split off or strip the marked part. One run holding the full
  // text shows that they were left as plain characters.
  ASSERT_EQ(name.runs().size(), 1u);
  EXPECT_EQ(name.runs()[0].text, "<color=#FF0000>Red</color>") << "the tags are shown, not read";
  EXPECT_FALSE(board().ResetTexts[0]->richText);
}

TEST_F(LeaderboardScreen, TheRegionsListLeavesOutCountriesThisGameDoesNotKnow) {
  Start();
  Open();
  Switch("REGIONS");
  LeaderboardResponse answer = Entries(5, kRegionsList, 3);
  // XK has no entry in the game's country table and loses its row. UNKNOWN does have one, with a
  // name and a flag, and therefore stays.
  answer.PlayerCountryCodes = {"US", "XK", "FR", "DE", "UNKNOWN"};
  answer.PlayerNames = {"a", "b", "c", "d", "e"};  // the rows name the countries from the table
  AnswerList(answer);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "United States");
  EXPECT_EQ(rows[1].name, "France");
  EXPECT_EQ(rows[1].score, "898,000") << "the entry after the unknown code moves up one row";
  EXPECT_EQ(rows[2].name, "Germany");
  EXPECT_EQ(rows[3].name, "Unknown");
  EXPECT_EQ(rows[3].flag, "UNKNOWN");
  // The player's country is highlighted where it shows; the rank is the server's.
  EXPECT_TRUE(rows[2].own);
  EXPECT_FALSE(rows[3].own);
  // The rank of 3 indexes the answer as sent, where Germany is fourth with 897,000. Its row is
  // only the third visible one because XK was left out, so row position and rank must not be
  // derived from each other.
  EXPECT_EQ(Own(&Leaderboard::MyRankText), "Rank: 4");
  EXPECT_EQ(Own(&Leaderboard::MyScoreText), "897,000");
  EXPECT_EQ(Own(&Leaderboard::MyNameText), "Germany");
}

TEST_F(LeaderboardScreen, DuringARoundScoresFarAboveTheOwnShowAQuestionMark) {
  struct Case {
    const char* what;
    int rank;
    std::int64_t endTime;
    int hiddenRows;
  };
  // A score shows from ten places above the player downwards: rank 25 hides rows 0 to 14, and rank
  // 10 hides none. A rank past the list is treated as if it stood at its end, so rows 0 to 89 are
  // hidden. Without a running round nothing is hidden.
  const Case cases[] = {
      {"rank 25: ten rows above it show", 25, 60'000, 15},
      {"rank 10: every score shows", 10, 60'000, 0},
      {"no entry: none shows", -1, 60'000, 100},
      {"outside the 100: the last ten show", 150, 60'000, 90},
      {"no round running: every score shows", -1, -1, 0},
  };
  Start();
  Open();
  Switch("STELLIX");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeaderboardResponse answer = Entries(100, kEventList, c.rank, c.endTime);
    // The player's own score on this tab comes from this field and not from the list: at rank 25
    // the list holds 875,000, yet "777" must show.
    answer.SXPlayerScore = "777";
    AnswerAgain(answer);
    const std::vector<std::string> scores = Scores();
    ASSERT_EQ(scores.size(), 100u);
    for (int j = 0; j < 100; ++j)
      EXPECT_EQ(scores[j] == "?", j < c.hiddenRows) << "row " << j << ": " << scores[j];
    EXPECT_EQ(board().HiddenScoresNote->activeSelf(), c.hiddenRows > 0) << "a \"?\" is explained";
    if (c.rank >= 0) {
      EXPECT_EQ(Own(&Leaderboard::MyRankText), "SX Rank: " + std::to_string(c.rank + 1));
      EXPECT_EQ(Own(&Leaderboard::MyScoreText), "777");
    } else {
      EXPECT_EQ(Own(&Leaderboard::MyRankText), "SX Rank: -");
      EXPECT_EQ(Own(&Leaderboard::MyScoreText), "-");
    }
    if (c.endTime < 0) {
      EXPECT_EQ(board().TimerText->text(), "Event offline") << "at once";
    }
    board().FillEmptyPlayerDatas();
  }
}

TEST(LeaderboardCountdown, HoursMinutesAndSecondsLeftCountedUp) {
  struct Case {
    double millis;
    const char* text;
  };
  // Time left is rounded up to whole seconds before it is split: 3,722,983.3 ms becomes 3,723 s,
  // or 01:02:03, and 9 hours plus 59,999 ms carries over to 09:01:00. The day part appears from
  // 86,400,000 ms on. Zero and negative values give the offline text.
  const Case cases[] = {
      {3'723'000, "01:02:03"},        {3'722'983.3, "01:02:03"}, {360'000'000, "4d 04:00:00"},
      {359'999'983.3, "4d 04:00:00"}, {59'000, "00:00:59"},      {1, "00:00:01"},
      {0, "Event offline"},           {-16.7, "Event offline"},  {9 * 3'600'000.0 + 59'999, "09:01:00"},
      {86'400'000, "1d 00:00:00"},    {86'399'000, "23:59:59"},  {604'790'000, "6d 23:59:50"},
  };
  // The same string is passed to each call, so every call must replace the old text completely.
  std::string text = "stale";
  for (const Case& c : cases) {
    Leaderboard::WriteCountdownText(c.millis, text);
    EXPECT_EQ(text, c.text) << c.millis;
  }
}

TEST_F(LeaderboardScreen, TheCountdownStartsFromEachAnswerAndWritesAtMostTenTextsASecond) {
  Start();
  Open();
  AnswerList(Entries(1, kPlayersList, 0, 3'723'000));
  f.Frames(1);
  EXPECT_EQ(board().TimerText->text(), "01:02:03");
  const int written = board().countdownTextsWritten;
  f.Wait(1.5f);
  // A little over 1.5 seconds have gone, which leaves about 3,721.5 s, and that rounds up to
  // 3,722.
  EXPECT_EQ(board().TimerText->text(), "01:02:02");
  // Ten texts a second make 15 in this time, far fewer than one for each frame. The lower bound
  // makes sure that the countdown is still being written.
  EXPECT_LE(board().countdownTextsWritten - written, 15);
  EXPECT_GE(board().countdownTextsWritten - written, 10);

  Switch("REGIONS");
  AnswerList(Entries(1, kRegionsList, 0, 360'000'000));
  f.Frames(1);
  EXPECT_EQ(board().TimerText->text(), "4d 04:00:00");

  // The round runs out while the screen is open.
  Switch("PLAYERS");
  // 150 ms are left, which rounds up to one second; the wait of 0.3 seconds below then passes zero
  // with no new answer.
  AnswerList(Entries(1, kPlayersList, 0, 150));
  f.Frames(1);
  EXPECT_EQ(board().TimerText->text(), "00:00:01");
  f.Wait(0.3f);
  EXPECT_EQ(board().TimerText->text(), "Event offline");
}

// Adds answers that announce round 4 to a player whose stored round is 3, the situation in which
// the reset is offered.
class LeaderboardRound : public LeaderboardScreen {
 protected:
  LeaderboardResponse NewRound() {
    LeaderboardResponse answer = Entries(20, kEventList, 5, 3'600'000);
    answer.StellixEventCounter = 4;
    answer.LeaderboardResetText = "Round 4 is on! <b>Win</b> a year of paper.";
    return answer;
  }
  bool PopupShown() { return board().TheResetPopup->activeInHierarchy(); }
  // A player with paper and a bought item on the event tab, where round 4 has just been announced.
  void OfferTheRoundToAPlayerWithProgress() {
    // The earlier hook is copied into the new one and run first, so the stores keep the basic
    // values and the progress is added to them. This has to happen before Start, which runs the
    // hook.
    f.beforeStart = [before = f.beforeStart](SecureStore& s, PlainStore& p) {
      before(s, p);
      s.SetString(keys::TotalPaperCount, "4000");
      s.SetInt(keys::ItemLevel(2), 7);
    };
    Start();
    Open();
    Switch("STELLIX");
    AnswerList(NewRound());
  }
};

TEST_F(LeaderboardRound, ANewRoundOffersTheResetUntilThePlayerTakesIt) {
  Start();
  Open();
  Switch("STELLIX");
  struct Case {
    const char* what;
    std::int32_t round;
    std::int64_t endTime;
  };
  // The stored round is 3.
  for (const Case& c : {Case{"the round already joined", 3, 3'600'000}, Case{"no round running", 4, -1},
                        Case{"a round that has ended", 4, 0}}) {
    SCOPED_TRACE(c.what);
    LeaderboardResponse answer = NewRound();
    answer.StellixEventCounter = c.round;
    answer.ListEndTime = c.endTime;
    AnswerList(answer);
    EXPECT_FALSE(PopupShown());
    Switch("PLAYERS");
    Switch("STELLIX");
  }

  AnswerList(NewRound());
  ASSERT_TRUE(PopupShown());
  // The announced round is kept in the process's memory for now; the store still holds 3 until the
  // reset has been carried out.
  EXPECT_EQ(f.process().LastEventCounterResponse, 4);
  EXPECT_EQ(board().ResetTexts[0]->text(), "Round 4 is on! <b>Win</b> a year of paper.");
  EXPECT_FALSE(game().buttonPressed) << "the popup's buttons must pass";
  EXPECT_FALSE(game().TheOutline->activeSelf());
  EXPECT_FALSE(Loading());
  EXPECT_EQ(f.secure().GetInt(keys::Last_Stellix_Event_Counter, -1), 3) << "only the reset stores it";

  // Declined: the popup goes, and comes back with the next answer of the round.
  ASSERT_TRUE(f.Press("EXIT_RESET"));
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_TRUE(board().gameObject().activeSelf());
  Switch("PLAYERS");
  AnswerList(Entries(3, kPlayersList, 0, 3'600'000));
  EXPECT_FALSE(PopupShown());
  Switch("STELLIX");
  AnswerList(NewRound());
  EXPECT_TRUE(PopupShown());
}

// Stands in for the start-up scene: it carries out the partner-event reset as that scene does, then starts
// the game scene again.
void BuildStartUpStandIn(Scene&, Engine& engine) {
  SecureStore& store = *engine.GetService<SecureStore>();
  // Both the mark and the pending round are needed. The mark alone belongs to a reset that has
  // already been done, and acting on it again would wipe new progress.
  if (store.GetInt(keys::RESET, 0) == 1 && store.HasKey(keys::Pending_Stellix_Event_Counter)) {
    for (int i = 0; i < GameManager::SHOP_ITEM_COUNT; ++i)
      store.SetInt(keys::ItemLevel(i), 0);
    for (const char* amount : {keys::TotalPaperCount, keys::OverallPaperCount, keys::OLD})
      store.SetString(amount, "0");
    // The pending round becomes the joined one before its key is deleted, since the key is the
    // only source read here. The mark itself stays for the game scene to clear.
    store.SetInt(keys::Last_Stellix_Event_Counter, store.GetInt(keys::Pending_Stellix_Event_Counter));
    store.plain().DeleteKey(keys::Pending_Stellix_Event_Counter);
  }
  engine.sceneManager().LoadScene(kGameSceneBuildIndex);
}

TEST_F(LeaderboardRound, TheResetGoesThroughTheStartUpSceneAndOpensTheRoundJoined) {
  OfferTheRoundToAPlayerWithProgress();
  ASSERT_TRUE(PopupShown());
  f.engine().sceneManager().Register(GameManager::STARTUP_SCENE_BUILD_INDEX, "start-up", BuildStartUpStandIn);
  // A controller created after the reload counts from its own start, so a count below 1,000 shows
  // that it is a new one and not the old one with its values cleared.
  for (int i = 0; i < 1000; ++i)
    game().traffic()->CountBalanceRequest();  // marks this controller

  ASSERT_TRUE(f.Press("RESET"));
  f.Frames(2);
  ASSERT_LT(game().traffic()->balanceRequestsPosted(), 1000) << "the game scene started again";
  EXPECT_EQ(game().totalToiletPaperCount, BigRational(0));
  EXPECT_EQ(game().overallToiletPaperCount, BigRational(0));
  EXPECT_EQ(game().shop().Level(2), 0);
  EXPECT_EQ(f.secure().GetInt(keys::RESET, -1), 0);
  EXPECT_EQ(f.secure().GetInt(keys::Last_Stellix_Event_Counter, -1), 4);

  // Back in the game: the partner list, its upload on the way, and the success popup over it.
  ASSERT_TRUE(board().gameObject().activeSelf());
  EXPECT_EQ(board().currentLeaderboardActiveType, Leaderboard::Stellix);
  EXPECT_EQ(board().LeaderboardHeaderText->text(), "Stellix Ranking:");
  EXPECT_TRUE(board().TheResetSuccessfullyPopup->activeInHierarchy());
  EXPECT_FALSE(game().buttonPressed);
  const Posted* upload = http.OldestOpen("uploadsave");
  ASSERT_NE(upload, nullptr);
  const auto packet = ReadGameStatePacket(upload->body);
  ASSERT_TRUE(packet);
  // Sending the old round here would leave the server with cleared progress but no entry in round
  // 4.
  EXPECT_EQ(packet->TheGameState.StellixEventCounter, 4) << "the next upload joins the round";
  EXPECT_EQ(packet->TheGameState.TotalToiletPaperCount, "0");

  ASSERT_TRUE(f.Press("RESET_SUCCESSFULLY"));
  EXPECT_FALSE(board().TheResetSuccessfullyPopup->activeInHierarchy());
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_TRUE(board().gameObject().activeSelf());
}

TEST_F(LeaderboardRound, AnAppEndedDuringTheIntroAfterTheResetJoinsTheAnnouncedRoundOnRelaunch) {
  OfferTheRoundToAPlayerWithProgress();
  ASSERT_TRUE(PopupShown());
  ASSERT_TRUE(f.Press("RESET"));
  f.Frames(2);
  ASSERT_NE(f.engine().sceneManager().GetSceneByBuildIndex(SplashScene::kSplashSceneBuildIndex), nullptr)
      << "the intro plays";
  ASSERT_EQ(f.secure().GetInt(keys::ItemLevel(2), -1), 0) << "the intro's start has reset the progress";

  // The app ends during the intro; the next process has heard of no round, and its stores are all it has.
  f.beforeStart = nullptr;
  // Requests of the ended process are dropped, so that the helpers find only those of the new one.
  http.posted.clear();
  f.RestartWithIntro();
  EXPECT_EQ(f.secure().GetInt(keys::Last_Stellix_Event_Counter, -1), 4) << "the round joined, kept";
  // Long enough for the untouched intro, which hands over once its video is past 3.5 seconds.
  f.Wait(4.0f);
  ASSERT_NE(GameManager::Instance, nullptr) << "the intro handed over";
  EXPECT_EQ(f.secure().GetInt(keys::RESET, -1), 0);
  EXPECT_EQ(f.secure().GetInt(keys::Last_Stellix_Event_Counter, -1), 4);
  ASSERT_TRUE(board().gameObject().activeSelf());
  EXPECT_EQ(board().currentLeaderboardActiveType, Leaderboard::Stellix);
  EXPECT_TRUE(board().TheResetSuccessfullyPopup->activeInHierarchy()) << "the reset went through";

  // Every upload joins the round, and the event tab does not offer its reset again.
  Ok("getbalance", BuiltInBalanceText());
  ASSERT_GT(http.OpenCount("uploadsave"), 0u);
  // More than one upload may be open by now, so they are answered until none is left, and each
  // must carry the joined round and the cleared total.
  while (Posted* upload = http.OldestOpen("uploadsave")) {
    const auto packet = ReadGameStatePacket(upload->body);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->TheGameState.StellixEventCounter, 4);
    EXPECT_EQ(packet->TheGameState.TotalToiletPaperCount, "0");
    Ok("uploadsave", UploadAnswer());
  }
  // The same answer that raised the popup before now names the round already stored, so it offers
  // nothing.
  AnswerList(NewRound());
  EXPECT_FALSE(PopupShown());
}

}  // namespace
}  // namespace quenvale
