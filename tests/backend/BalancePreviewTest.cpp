// The operator previews a balance: both balances played forward by the simulator, nothing applied.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ServerProcess.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale::testing_backend {
namespace {

TEST(BalancePreview, ShowsBothSummariesSideBySideAndAppliesNothing) {
  const std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db", {}};
  BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  balance.Cost_increase = 1.5f;
  std::ofstream(dir / "stored.json") << WriteBalanceResponse(balance);
  ASSERT_EQ(server.Admin({"set-balance", (dir / "stored.json").string()}).first, 0);
  balance.Cost_increase = 1.3f;
  std::ofstream(dir / "new.json") << WriteBalanceResponse(balance);
  std::ofstream(dir / "text.json") << "server_error";

  const auto [status, out] = server.Admin({"set-balance", (dir / "new.json").string(), "--preview"});
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("stored balance (nothing applied)"), std::string::npos) << out;
  EXPECT_NE(out.find("stored-balance.json"), std::string::npos) << out;
  EXPECT_NE(out.find(" | balance: "), std::string::npos) << out;
  // Where the files are: a folder of its own under the temporary folder, removed here.
  const std::string where = "full summaries and progression.csv: ";
  const std::size_t at = out.find(where);
  ASSERT_NE(at, std::string::npos) << out;
  const std::filesystem::path stored = out.substr(at + where.size(), out.find(',', at) - at - where.size());
  EXPECT_TRUE(std::filesystem::exists(stored / "progression.csv")) << stored;
  EXPECT_TRUE(std::filesystem::exists(stored.parent_path() / "new" / "summary.txt")) << stored;
  std::filesystem::remove_all(stored.parent_path());
  // Two summaries, each with its purchases line, on the same lines.
  EXPECT_NE(out.find("purchases: "), out.rfind("purchases: ")) << out;

  const auto refused = server.Admin({"set-balance", (dir / "text.json").string(), "--preview"});
  EXPECT_EQ(refused.first, 1) << refused.second;
  EXPECT_EQ(server.Admin({"set-balance", (dir / "new.json").string(), "--later"}).first, 2);

  // The server picks a change up within a moment: what it serves after the previews is the stored balance.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto served = ReadBalanceResponse(server.Post("getbalance", WriteBalanceRequest({"1"})).body);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->Cost_increase, 1.5f) << "a preview applies nothing";
}

}  // namespace
}  // namespace quenvale::testing_backend
