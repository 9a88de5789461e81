/*
 * Starts the desktop app as a separate process and judges it from outside: by its exit code, its
 * redirected output, its screenshots and the files in its data folder. A test passes flags or a
 * scenario to RunApp, skips if its first run returns kNoWindow, then reads pictures through Load
 * and Pixel or JSON lines through Dumps. All runs of one test share a temporary folder, and each
 * run overwrites out.txt, so output must be read before the next run. Where the second run needs a
 * new game, the data subfolder is deleted in between.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "frontend/sdl/SdlHandles.h"

namespace quenvale {
namespace {

// The exit code with which the app says it could not open a window here.
constexpr int kNoWindow = 77;

// Runs the desktop app without a display (SDL's offscreen video, no sound device) in a fresh data folder.
class AppSmokeTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable string;
    // after the call it holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quenvale-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  // Screenshots and output go with the folder, so whatever is needed to understand a failure has
  // to be in its message.
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The app's exit code; skips the test when no window can be made on this machine.
  int RunApp(const std::string& arguments, const std::string& environment = "") {
    // The shell takes the leading assignments as the environment of this one command. The caller's
    // come first, so the two SDL drivers set here win over them. Arguments are pasted in unquoted:
    // callers put quotes round their own paths.
    const std::string command = environment + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                std::string(QUENVALE_APP_EXECUTABLE) + "' --data '" +
                                (folder / "data").string() + "' --seed 7 " + arguments + " > '" +
                                (folder / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
    // A process that did not exit normally becomes -1, which matches neither 0 nor kNoWindow.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The code is only handed back. GTEST_SKIP returns from the function it stands in, so the
    // tests compare with kNoWindow themselves.
    return code;
  }

  // Gives null for a missing or undecodable picture, so callers assert the result before they use
  // it.
  static SurfacePtr Load(const std::filesystem::path& png) {
    SurfacePtr loaded(IMG_Load(png.string().c_str()));
    if (!loaded)
      return nullptr;
    // One common 32-bit format, whatever the PNG holds, lets Pixel read whole words and puts red
    // in the top byte, then green, blue and alpha.
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA8888, 0));
  }
  // The pitch is the length of a row in bytes and may include padding, so it is used instead of
  // the width. With a pitch of 1080, a row is 270 words and the point (5, 2) is word 545. Nothing
  // is checked: x and y must lie inside the surface, and its pixels must be four bytes wide.
  static std::uint32_t Pixel(const SDL_Surface& s, int x, int y) {
    return static_cast<const std::uint32_t*>(s.pixels)[y * (s.pitch / 4) + x];
  }
  // Looks at every seventh pixel both ways, 78 by 138 points for a 540 by 960 picture, so the
  // result is a lower bound on the colours present.
  static int DistinctColours(const SDL_Surface& s) {
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < s.h; y += 7) {
      for (int x = 0; x < s.w; x += 7) {
        const std::uint32_t p = Pixel(s, x, y);
        if (std::find(seen.begin(), seen.end(), p) == seen.end())
          seen.push_back(p);
      }
    }
    return static_cast<int>(seen.size());
  }

  // The scenario's dumps, in order: the lines of the output that are JSON objects.
  std::vector<nlohmann::json> Dumps() const {
    // Without exceptions, a line that starts with a brace but does not parse becomes a discarded
    // value and still counts, so the positions of later dumps do not shift. A missing file gives
    // an empty list.
    std::ifstream out(folder / "out.txt");
    std::vector<nlohmann::json> dumps;
    for (std::string line; std::getline(out, line);) {
      if (line.starts_with('{'))
        dumps.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return dumps;
  }

  std::filesystem::path folder;
};

TEST_F(AppSmokeTest, RunsFramesOffscreenAndSavesAScreenshot) {
  const int code = RunApp("--frames 10 --screenshot '" + (folder / "shot.png").string() + "'");
  if (code == kNoWindow)
    GTEST_SKIP() << "no window can be opened here";
  ASSERT_EQ(code, 0);
  SurfacePtr shot = Load(folder / "shot.png");
  ASSERT_TRUE(shot);
  // No size is passed in this run, so this is the app's own window size.
  EXPECT_EQ(shot->w, 540);
  EXPECT_EQ(shot->h, 960);
  EXPECT_GT(DistinctColours(*shot), 20) << "a picture, not one colour";
  EXPECT_TRUE(std::filesystem::exists(folder / "data" / "preferences.db")) << "the game saved on the way out";
}

TEST_F(AppSmokeTest, AGpuRendererDrawsWhatTheSoftwareOneDraws) {
  // Where OpenGL cannot start without a display, the app falls back to software and the pictures agree
  // trivially; where it can (e.g. through a software GL), this checks the path desktop players take.
  const std::string data = "--scene game --frames 20 --screenshot '";
  int code = RunApp(data + (folder / "software.png").string() + "'");
  if (code == kNoWindow)
    GTEST_SKIP() << "no window can be opened here";
  ASSERT_EQ(code, 0);
  // Both pictures must show a new game, so the first run's save goes. The screenshots lie beside
  // the data folder and survive.
  std::filesystem::remove_all(folder / "data");
  ASSERT_EQ(RunApp(data + (folder / "gl.png").string() + "'", "SDL_RENDER_DRIVER=opengl"), 0);
  SurfacePtr software = Load(folder / "software.png");
  SurfacePtr gl = Load(folder / "gl.png");
  ASSERT_TRUE(software && gl);
  ASSERT_EQ(software->w, gl->w);
  long difference = 0;
  long samples = 0;
  // Every second pixel both ways is compared in red, green and blue; the alpha byte is left out.
  // The channels become int before the subtraction, as an unsigned difference would wrap below
  // zero.
  for (int y = 0; y < software->h; y += 2) {
    for (int x = 0; x < software->w; x += 2, ++samples) {
      const std::uint32_t a = Pixel(*software, x, y);
      const std::uint32_t b = Pixel(*gl, x, y);
      for (int shift : {24, 16, 8})
        difference += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
  }
  // Small differences in smoothing pass and a general shift does not: a tenth of the pixels off by
  // 30 in each channel gives a mean of 3, while a whole picture off by 5 fails.
  EXPECT_LT(static_cast<double>(difference) / (samples * 3), 4.0) << "mean difference per channel";
}

TEST_F(AppSmokeTest, AScenarioDrivesTheWindowAndTakesScreenshots) {
  // The window opens with the intro; a click skips it, and the game scene is on two frames later.
  std::ofstream(folder / "tap.scenario") << "tap 135 240\nframes 3\n"
                                         << "press GDPR_AGREE\nframes 3\npress GDPR_AGREE\nwait 1\n"
                                         << "screenshot " << (folder / "rest.png").string() << "\n"
                                         << "down 170 280\nframes 20\n"
                                         << "screenshot " << (folder / "pressed.png").string() << "\n"
                                         << "up\nframes 2\nbogus\n";
  const int code = RunApp("--size 270x480 --scenario '" + (folder / "tap.scenario").string() + "'");
  if (code == kNoWindow)
    GTEST_SKIP() << "no window can be opened here";
  // The bad command stands last, so both screenshots are taken before it.
  EXPECT_EQ(code, 2) << "the unknown command at the end is reported";
  SurfacePtr rest = Load(folder / "rest.png");
  SurfacePtr pressed = Load(folder / "pressed.png");
  ASSERT_TRUE(rest && pressed);
  EXPECT_EQ(rest->w, 270);
  // The roll turned towards the finger: the middle of the picture changed.
  int changed = 0;
  // Samples the middle third of the height and the middle half of the width. At 270 by 480 that is
  // 54 rows of 45 points, 2430 in all, of which more than 50 must differ.
  for (int y = rest->h / 3; y < rest->h * 2 / 3; y += 3) {
    for (int x = rest->w / 4; x < rest->w * 3 / 4; x += 3)
      changed += Pixel(*rest, x, y) != Pixel(*pressed, x, y);
  }
  EXPECT_GT(changed, 50);
}

TEST_F(AppSmokeTest, ExportCopiesTheSaveToTheDesktopClipboardAndImportPastesIt) {
  // The temporary stream closes at the end of the statement, so the scenario is complete on disk
  // before the app reads it.
  std::ofstream(folder / "clip.scenario")
      << "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 1\n"
         "press SETTINGS\nwait 0.5\npress EXPORT_SAVE\npress IMPORT_SAVE\n"
         "frames 2\ndump ImportPopup\n";
  const int code = RunApp("--scene game --scenario '" + (folder / "clip.scenario").string() + "'");
  if (code == kNoWindow)
    GTEST_SKIP() << "no window can be opened here";
  ASSERT_EQ(code, 0);
  std::ifstream out(folder / "out.txt");
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string output((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  // This searches the raw text, so it relies on JSON written without blanks, and the closing brace
  // requires ImportPopup to be the only name dumped.
  EXPECT_NE(output.find(R"("active":{"ImportPopup":true})"), std::string::npos) << output;
  EXPECT_NE(output.find(R"("lastExportFile":"quenvale-save-)"), std::string::npos) << output;
}

TEST_F(AppSmokeTest, ASaveFileDroppedOntoTheWindowIsPreviewedAndAJunkFileIsRefused) {
  // One game exports its save with the button; another window gets that file and a junk file dropped.
  std::ofstream(folder / "export.scenario")
      << "set secure TotalPaperCount string 777\nframes 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 1\n"
         "press SETTINGS\nwait 0.5\npress EXPORT_SAVE\n";
  // The scenario sets the total to 777, which a new game's 0 cannot be mistaken for when it turns
  // up in the second run.
  int code = RunApp("--scene game --scenario '" + (folder / "export.scenario").string() + "'");
  if (code == kNoWindow)
    GTEST_SKIP() << "no window can be opened here";
  ASSERT_EQ(code, 0);
  std::filesystem::path exported;
  // Only the start of the export's name is known here, so the folder is searched for it.
  for (const auto& entry : std::filesystem::directory_iterator(folder / "data")) {
    if (entry.path().filename().string().starts_with("quenvale-save-"))
      exported = entry.path();
  }
  ASSERT_FALSE(exported.empty()) << "the export wrote its file";
  const std::filesystem::path save = folder / "travel.txt";
  // The export lies in the data folder, so it has to move out before that folder is deleted to
  // give the second run a new game.
  std::filesystem::rename(exported, save);
  std::filesystem::remove_all(folder / "data");
  std::ofstream(folder / "junk.txt") << "a shopping list, not a save\n";

  std::ofstream(folder / "drop.scenario")
      << "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 1\n"
      << "dropfile " << (folder / "junk.txt").string() << "\nframes 2\ndump ImportPopup Settings\n"
      << "dropfile " << save.string() << "\nframes 2\ndump ImportPopup\n"
      << "press IMPORT_REPLACE\nframes 3\ndump ImportPopup\n";
  code = RunApp("--scene game --scenario '" + (folder / "drop.scenario").string() + "'");
  ASSERT_EQ(code, 0);
  const std::vector<nlohmann::json> dumps = Dumps();
  // One entry for each dump command: after the junk file, after the real save, and after the
  // confirmation. The fatal check protects the indexing below.
  ASSERT_EQ(dumps.size(), 3u) << std::ifstream(folder / "out.txt").rdbuf();

  const nlohmann::json& junk = dumps[0];
  EXPECT_FALSE(junk["active"]["ImportPopup"]);
  EXPECT_TRUE(junk["active"]["Settings"]) << "the settings open to show why";
  EXPECT_EQ(junk["game"]["saveTransferMessage"],
            "Not imported: this is not a Quenvale save. Nothing was changed.");
  EXPECT_EQ(junk["texts"]["TextTotalToiletPaperCounter"], "0");

  const nlohmann::json& offered = dumps[1];
  EXPECT_TRUE(offered["active"]["ImportPopup"]);
  EXPECT_TRUE(offered["texts"]["ImportPreviewText"].get<std::string>().starts_with("Paper: <b>777</b>\n"))
      << offered["texts"]["ImportPreviewText"];
  EXPECT_EQ(offered["texts"]["TextTotalToiletPaperCounter"], "0")
      << "nothing is replaced before the player confirms";

  const nlohmann::json& replaced = dumps[2];
  EXPECT_FALSE(replaced["active"]["ImportPopup"]);
  EXPECT_EQ(replaced["texts"]["TextTotalToiletPaperCounter"], "777");
}

TEST_F(AppSmokeTest, KeysFromTheWindowTapOncePerPressAndOpenTheShopUnlessAScreenIsOpen) {
  std::ofstream(folder / "keys.scenario")
      << "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 1\n"
      // Two presses tap twice; the repeats of a held Space do not.
      << "keydown space\nframes 1\nkeydown space repeat\nframes 1\nkeydown space repeat\nframes 1\n"
      << "keydown space\nframes 1\ndump\n"
      // S opens the shop; Tab and Enter, from the shop's first button (its close button), close it.
      << "keydown s\nwait 0.5\ndump Shop\nkeydown tab\nframes 1\nkeydown enter\nwait 0.5\ndump Shop\n"
      // Over the open settings, S and Space do nothing.
      << "press SETTINGS\nwait 0.5\nkeydown s\nkeydown space\nframes 2\ndump Shop\n";
  const int code = RunApp("--scene game --scenario '" + (folder / "keys.scenario").string() + "'");
  if (code == kNoWindow)
    GTEST_SKIP() << "no window can be opened here";
  ASSERT_EQ(code, 0);
  const std::vector<nlohmann::json> dumps = Dumps();
  ASSERT_EQ(dumps.size(), 4u);
  // Four Space events came before this dump, two of them marked as repeats, so the total is 2.
  EXPECT_EQ(dumps[0]["game"]["totalToiletPaperCount"], "2");
  EXPECT_EQ(dumps[1]["active"]["Shop"], true);
  EXPECT_EQ(dumps[2]["active"]["Shop"], false);
  EXPECT_EQ(dumps[3]["active"]["Shop"], false);
  // Still 2: the last Space, sent while the settings were open, added nothing.
  EXPECT_EQ(dumps[3]["game"]["totalToiletPaperCount"], "2");
}

}  // namespace
}  // namespace quenvale
