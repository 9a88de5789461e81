// The name rules as the real server applies them: the shipped word lists seen through dodges, a failing
// name ranked under a number of the server's own, and no start without word lists unless asked.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "ServerProcess.h"
#include "wire/PlayerNameRules.h"

namespace quenvale::testing_backend {
namespace {

const std::string kShippedLists = std::string(QUENVALE_SOURCE_DIR) + "/node_modules/naughty-words";

TEST(NameRulesServer, RanksADodgedBadNameUnderANumberOfItsOwnThatStaysPut) {
  if (!std::filesystem::exists(kShippedLists + "/en.json"))
    GTEST_SKIP() << "word lists not installed (npm ci)";
  const std::filesystem::path dir = TestFolder();
  ServerProcess server(dir / "server.db", {"--word-lists", kShippedLists});
  struct Case {
    const char* name;
    bool kept;
  };
  const Case cases[] = {{"shit\u00a7", false}, {"Sh1tHead", false},  {"f u c k", false},  {"fuuuck", false},
                        {"a$$hole", false},    {"Scunthorpe", true}, {"Button Fan", true}};
  unsigned n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    GameState state = Player(n, std::to_string(1000 + n));
    state.PlayerName = c.name;
    server.Upload(state);
    const LeaderboardResponse list = server.List(kPlayersList, state.UniquePlayerID);
    ASSERT_GE(list.PlayerRank, 0);
    const std::string shown = list.PlayerNames[static_cast<std::size_t>(list.PlayerRank)];
    if (c.kept) {
      EXPECT_EQ(shown, c.name);
      continue;
    }
    ASSERT_TRUE(IsNumberedPlayerName(shown)) << shown;
    // The same name again keeps the number; nothing of it comes from the identifier.
    state.TotalToiletPaperCount = std::to_string(1100 + n);
    server.Upload(state);
    const LeaderboardResponse again = server.List(kPlayersList, state.UniquePlayerID);
    EXPECT_EQ(again.PlayerNames[static_cast<std::size_t>(again.PlayerRank)], shown);
  }
  // Numbers drawn for seven players that share most of their identifiers' digits are not all one.
  std::set<std::string> numbered;
  for (const std::string& name : server.List(kPlayersList, "EMPTY").PlayerNames)
    if (IsNumberedPlayerName(name))
      numbered.insert(name);
  EXPECT_GT(numbered.size(), 1u);
}

TEST(NameRulesServer, DoesNotStartWithoutWordListsUnlessToldTo) {
  const std::filesystem::path dir = TestFolder();
  const std::string command = std::string("timeout 20 ") + QUENVALE_SERVER_EXECUTABLE +
                              " --listen 127.0.0.1:0 --db '" + (dir / "server.db").string() +
                              "' --word-lists '" + (dir / "no-such-folder").string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char chunk[4096];
  while (const std::size_t got = fread(chunk, 1, sizeof chunk, pipe))
    out.append(chunk, got);
  const int status = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("no word lists"), std::string::npos) << out;
  EXPECT_NE(out.find("--without-word-lists"), std::string::npos) << out;

  ServerProcess server(dir / "server.db",
                       {"--word-lists", (dir / "no-such-folder").string(), "--without-word-lists"});
  EXPECT_EQ(server.Upload(Player(1, "100")).PlayerRank, 0);
}

}  // namespace
}  // namespace quenvale::testing_backend
