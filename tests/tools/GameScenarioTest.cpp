// The built headless driver playing the real game as separate processes on one data folder: what survives
// a restart, and what survives a kill -9.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DriverProcess.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

const std::string kDriver = QUENVALE_HEADLESS_EXECUTABLE;

// The driver on a data folder, with one seed for every run.
class DriverProcess : public testing::DriverProcess {
 public:
  explicit DriverProcess(const std::filesystem::path& data)
      : testing::DriverProcess(kDriver, data, {"--seed", "3"}) {}
};

// Each tap brings its own 0.1 seconds of waiting, so a batch also moves the game clock: ten taps
// add at least a second. Tests that depend on when a save tick falls must count this in.
std::string Taps(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines += "tap 540 1040\nwait 0.1\n";
  return lines;
}

TEST(GameScenario, ConsentThenTappingThenAKillKeepsTheLastSave) {
  const std::filesystem::path data = testing::FreshFolder("scenario");
  {
    DriverProcess first(data);
    first.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n");
    nlohmann::json dump = first.Dump();
    ASSERT_TRUE(dump["game"]["initialized"]);
    EXPECT_EQ(dump["stored"]["Initialized"], "1");

    first.Send(Taps(10));
    dump = first.Dump();
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "10");
    first.Send("pause\nresume 60\n");  // the pause saves 10
    first.Send("wait 4\n");            // the five-second tick saves 10 again
    first.Send(Taps(5));
    first.Send("wait 1\n");
    dump = first.Dump();
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "15");
    // The counter has to be ahead of the save here. The taps and waits since the tick add about
    // 1.5 seconds, too little for another tick; were 15 already stored, the next run could not
    // tell a saved amount from a live one.
    EXPECT_EQ(dump["stored"]["TotalPaperCount"], "10");
    first.Kill();  // a second and five taps after the last save, no pause
  }
  {
    DriverProcess second(data);
    second.Send("frames 1\n");
    const nlohmann::json dump = second.Dump();
    EXPECT_TRUE(dump["game"]["initialized"]) << "consent is not asked again";
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "10") << "the counter equals the saved amount";
    second.Send("key back\nframes 1\n");
    EXPECT_EQ(second.Finish(), 0) << "the back key saves and quits";
  }
  // A failed ASSERT returns from the test before this point, and the folder then stays on disk.
  std::filesystem::remove_all(data);
}

TEST(GameScenario, ASaveExportedInOneFolderIsImportedIntoAFreshOneAfterAKill) {
  const std::filesystem::path from = testing::FreshFolder("export");
  const std::filesystem::path to = testing::FreshFolder("import");
  const std::filesystem::path text = from / "travel.txt";
  {
    DriverProcess first(from);
    // The level is written straight to the store instead of being bought, so it costs nothing: six
    // taps still leave 6 paper and a lifetime total of 6, while the preview counts 4 items.
    first.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n" + Taps(6) +
               "set secure Item_0_Level int 4\nexport " + text.string() + "\n");
    const nlohmann::json dump = first.Dump();
    EXPECT_EQ(dump["game"]["lastExportFile"], "travel.txt");
    first.Kill();  // the export saved the six taps
  }
  {
    DriverProcess second(to);
    second.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n" + Taps(2) + "import " +
                text.string() + "\n");
    nlohmann::json dump = second.Dump("ImportPopup");
    EXPECT_TRUE(dump["active"]["ImportPopup"]);
    // The first 74 characters are the three lines of 16, 30 and 23 characters with their line
    // breaks, plus the 5 of "Expor"; what follows is not compared.
    EXPECT_EQ(dump["texts"]["ImportPreviewText"].get<std::string>().substr(0, 74),
              "Paper: <b>6</b>\nAll paper ever made: <b>6</b>\nItems bought: <b>4</b>\nExpor");
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "2") << "nothing replaced yet";

    second.Send("press IMPORT_REPLACE\nframes 2\n");
    dump = second.Dump("ImportPopup");
    EXPECT_FALSE(dump["active"]["ImportPopup"]);
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "6");
    EXPECT_EQ(dump["stored"]["TotalPaperCount"], "6");
    second.Kill();
  }
  {
    DriverProcess third(to);
    third.Send("frames 1\n");
    // The run that imported was killed, so this amount can only come from what the import itself
    // had written.
    EXPECT_EQ(third.Dump()["texts"]["TextTotalToiletPaperCounter"], "6") << "the import is on disk";
    // A damaged text: one line says so, the game goes on with what it has.
    std::string damaged;
    {
      std::ifstream in(text);
      std::getline(in, damaged);
    }
    // Flipping the lowest bit of the middle character changes the text but not its length, so the
    // damage cannot be noticed by size alone.
    damaged[damaged.size() / 2] ^= 1;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the driver is told to import it.
    std::ofstream(to / "damaged.txt") << damaged << "\n";
    third.Send("import " + (to / "damaged.txt").string() + "\n");
    const nlohmann::json dump = third.Dump("ImportPopup");
    EXPECT_FALSE(dump["active"]["ImportPopup"]);
    EXPECT_EQ(dump["game"]["saveTransferMessage"],
              "Not imported: the save text is damaged (changed or cut short). Nothing was changed.");
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "6");
  }
  // Two imports were tried in this folder but only the first replaced a save, so a second copy
  // would mean that the refused one had touched the store too.
  int copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(to))
    copies += entry.path().filename().string().starts_with("preferences-") ? 1 : 0;
  EXPECT_EQ(copies, 1) << "the replaced save is kept beside the new one";
  std::filesystem::remove_all(from);
  std::filesystem::remove_all(to);
}

TEST(GameScenario, PlayingSavesEveryFiveSecondsWithoutAServer) {
  const std::filesystem::path data = testing::FreshFolder("scenario");
  {
    DriverProcess first(data);
    first.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n");
    first.Send(Taps(4));
    // Twelve seconds hold at least two five-second ticks after the last tap, wherever in its
    // period the timer stood.
    first.Send("wait 12\n");
    const nlohmann::json dump = first.Dump();
    ASSERT_TRUE(dump["game"]["initialized"]);
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "4");
    first.Kill();  // no pause, no back key: only the ticks saved
  }
  {
    DriverProcess second(data);
    second.Send("frames 1\n");
    const nlohmann::json dump = second.Dump();
    ASSERT_TRUE(dump["game"]["initialized"]);
    // A missing key reads as "0", so a save that was never written fails the comparison below with
    // a clear message.
    const std::string stored = dump["stored"].value("TotalPaperCount", "0");
    EXPECT_GE(std::stoi(stored), 4) << "the taps before the kill are kept";
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], stored);
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace quenvale
