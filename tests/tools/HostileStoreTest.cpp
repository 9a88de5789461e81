// A store edited outside the game, as a player meets it: the driver starts on a save holding one value
// far outside its key's range, plays, buys and quits, and every start ends normally with the game up.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "numbers/BigRational.h"
#include "support/DriverProcess.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

struct HostileValue {
  const char* key;
  std::string value;
};

TEST(HostileStore, EveryStartOnAnEditedValueEndsNormally) {
  const HostileValue values[] = {
      {"Item_0_Level", "-1000000"},      {"Item_1_Level", "2000000000"},  {"Item_5_Level", "-2"},
      {"Ad_Multiplicator", "NaN"},       {"Ad_Timer", "-1e300"},          {"TotalPaperCount", "-5"},
      {"Active_ToiletPaper_Index", "7"}, {"Clicks_Per_Second_Lock", "0"},
  };
  for (const HostileValue& hostile : values) {
    SCOPED_TRACE(std::string(hostile.key) + " = " + hostile.value);
    const std::filesystem::path data = testing::FreshFolder("hostile-store");
    {
      testing::DriverProcess first(QUENVALE_HEADLESS_EXECUTABLE, data);
      first.Send(
          "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nset secure TotalPaperCount string "
          "100000\nset secure " +
          std::string(hostile.key) + " string " + hostile.value + "\n");
      EXPECT_EQ(first.Finish(), 0);
    }
    testing::DriverProcess again(QUENVALE_HEADLESS_EXECUTABLE, data);
    again.Send("frames 2\nwait 1\n");
    const nlohmann::json before = again.Dump();
    ASSERT_TRUE(before["game"]["initialized"]);
    again.Send("shop 0\nshop 1\nshop 2\n");
    const nlohmann::json after = again.Dump();
    EXPECT_LE(BigRational::Parse(after["game"]["totalToiletPaperCount"].get<std::string>()),
              BigRational::Parse(before["game"]["totalToiletPaperCount"].get<std::string>()))
        << "paper never rises through a purchase";
    EXPECT_GE(BigRational::Parse(after["boosters"]["additionalBoostersPerSecond"].get<std::string>()), 0);
    EXPECT_EQ(again.Finish(), 0);
    std::filesystem::remove_all(data);
  }
}

}  // namespace
}  // namespace quenvale
