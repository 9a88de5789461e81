/*
 * Implements the built-in scenario commands and the table that names them. The table's run entry
 * casts the call back to BuiltInCall and invokes a handler, which typically checks its arguments,
 * acts on the engine, input, stores or running game, and returns kOk or the code that ends the
 * run. Input commands only feed the engine; frames run through Frames or Settle, which step the
 * host. The paused flag is shared with the script: OnPause and OnResume change it, and Frames,
 * OnWait and OnSettle behave differently while it is set.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <thread>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/ValueText.h"
#include "desktop/DesktopServices.h"
#include "platform/runtime/Engine.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "scenario/BuiltInCall.h"
#include "scenario/ParseNumber.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioScript.h"
#include "scenario/SceneQueries.h"
#include "scene/DumpRegistry.h"
#include "server/Leaderboard.h"

namespace quenvale::scenario {

namespace {

// kBadScenario is for a line whose arguments are malformed or out of range, kFailed for a
// well-formed one that cannot be carried out, such as a press that finds a problem.
constexpr int kOk = ScenarioScript::kOk;
constexpr int kFailed = ScenarioScript::kFailed;
constexpr int kBadScenario = ScenarioScript::kBadScenario;
constexpr double kMaxWaitSeconds = ScenarioScript::kMaxWaitSeconds;
constexpr long kMaxFrames = ScenarioScript::kMaxFrames;
constexpr double kDefaultSettleSeconds = ScenarioScript::kDefaultSettleSeconds;
constexpr double kMaxSettleSeconds = ScenarioScript::kMaxSettleSeconds;

// A table entry whose handler is one of BuiltInCall's: the script hands every built-in command a
// BuiltInCall.
template <int (BuiltInCall::*handler)()>
int Run(CommandCall& call) {
  // The cast is unchecked: running one of these entries with a call that was not built as a
  // BuiltInCall is undefined behaviour.
  return (static_cast<BuiltInCall&>(call).*handler)();
}

std::string Whole(double value) {
  // Drops any fraction, so the limits read as plain integers in the help text instead of with
  // to_string's six decimals.
  return std::to_string(static_cast<long>(value));
}

}  // namespace

const std::vector<ScenarioCommand>& BuiltInCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. down and move share OnFinger, which tells them apart by the command word.
  static const std::vector<ScenarioCommand> commands = {
      {"wait", "SECONDS",
       "frames until SECONDS of frame time have passed (0 to " + Whole(kMaxWaitSeconds) + ")",
       Run<&BuiltInCall::OnWait>},
      {"frames", "N", "N frames (0 to " + std::to_string(kMaxFrames) + ", a day at 60 per second)",
       Run<&BuiltInCall::OnFrames>},
      {"down", "X Y [FINGER]",
       "a finger goes down at screen pixel (X, Y), origin bottom-left (finger 0 unless named)",
       Run<&BuiltInCall::OnFinger>},
      {"move", "X Y [FINGER]", "the finger moves there", Run<&BuiltInCall::OnFinger>},
      {"up", "[FINGER]", "the finger goes up", Run<&BuiltInCall::OnUp>},
      {"tap", "X Y", "down, one frame, up, one frame", Run<&BuiltInCall::OnTap>},
      {"press", "NAME", "clicks the active button of that object name", Run<&BuiltInCall::OnPress>},
      {"shop", "INDEX",
       "does what shop row INDEX's button does (items 0 to 40, skins 10000 + skin), the panel open or not",
       Run<&BuiltInCall::OnShop>},
      {"pause", "", "the app goes to the background", Run<&BuiltInCall::OnPause>},
      {"resume", "[CLOCK_JUMP_SECONDS]", "the wall clock jumps that far ahead, then the app comes back",
       Run<&BuiltInCall::OnResume>},
      {"set", "secure|plain KEY int|string VALUE",
       "writes a store key (a string value is the rest of the line)", Run<&BuiltInCall::OnSet>},
      {"type", "TEXT", "types TEXT (the rest of the line) in the next frame", Run<&BuiltInCall::OnType>},
      {"key", "backspace|enter|escape|back",
       "presses a key in the next frame: escape is the desktop's (it closes the topmost popup, on the main "
       "screen it asks whether to quit), back the phone's (it saves and quits)",
       Run<&BuiltInCall::OnKey>},
      {"export", "[FILE]",
       "the whole save as the Export button writes it, to FILE or a dated file in the data folder, and to "
       "the clipboard (the dump's game.lastExportFile names it)",
       Run<&BuiltInCall::OnExport>},
      {"import", "FILE",
       "reads FILE as a save file and opens the import popup with its preview, as a file dropped onto the "
       "window does (a refused text shows its line); answer it with press IMPORT_REPLACE or press "
       "IMPORT_CANCEL",
       Run<&BuiltInCall::OnImport>},
      {"video", "reward-first|close-first|close-early|fail|unavailable",
       "how the next rewarded videos end: watched with the reward event first or the closed event first, "
       "closed early by the player (no reward), a failed show; or no video available (the other modes "
       "make one available)",
       Run<&BuiltInCall::OnVideo>},
      {"drop", "[x3|bonus]",
       "the drop timer runs out: the next frame's drop event lets a drop fall or not, as its rules say; "
       "with a kind, that drop starts to fall now",
       Run<&BuiltInCall::OnDrop>},
      {"settle", "[SECONDS]",
       "frames until no request to the server is in flight (retries included), for at most SECONDS of "
       "real time (" +
           Whole(kDefaultSettleSeconds) + " unless given, at most " + Whole(kMaxSettleSeconds) +
           "); fails when requests are still in flight then",
       Run<&BuiltInCall::OnSettle>},
      {"answer", "uploadsave|getbalance|getleaderboard TEXT",
       "hands TEXT (the rest of the line) to the answer handler of that request type, as if the server had "
       "sent it (the leaderboard's list handler for getleaderboard)",
       Run<&BuiltInCall::OnAnswer>},
      {"dump", "[NAME...]",
       "prints one JSON line: frame, time, the texts of active Text objects, the activity of the NAMEd "
       "objects, and what the scene contributes",
       Run<&BuiltInCall::OnDump>},
      {"quit", "", "ends the run", Run<&BuiltInCall::OnQuit>},
  };
  return commands;
}

std::string BuiltInCall::Settle(double seconds) {
  GameManager* game = GameManager::Instance;
  if (!game)
    return "settle: no game is running (it starts with the first frame)";
  // The deadline is on the steady clock, so neither the game's wall clock nor a change of system
  // time moves it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // In-flight requests are tested before the deadline. With 0 seconds, an idle game settles at
  // once and a busy one fails without running a frame.
  while (game->RequestsInFlight() > 0) {
    // A host that has ended will finish no more requests here, and that counts as settled, not as
    // a failure.
    if (host_.ended())
      return {};
    if (std::chrono::steady_clock::now() >= until) {
      return "settle: " + std::to_string(game->RequestsInFlight()) + " request(s) still in flight after " +
             DoubleText(seconds) + " s";
    }
    host_.StepFrame();
    // Gives the exchange on the wire a moment; the game's clock moves only by the frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The frame may have replaced or destroyed the manager, so the pointer is read again before
    // the loop condition uses it. A game that is gone has nothing left to wait for.
    game = GameManager::Instance;
    if (!game)
      return {};
  }
  return {};
}

void BuiltInCall::Frames(long count) {
  if (paused_) {
    // In the background no frames run; only the wall clock moves on.
    engine.SetWallClock(engine.time().wallClock + static_cast<double>(count) * host_.frameTime());
    return;
  }
  // ended() is asked before each frame, so a game that ends midway through a long count stops it
  // there.
  for (long i = 0; i < count && !host_.ended(); ++i)
    host_.StepFrame();
}

int BuiltInCall::OnWait() {
  double seconds = 0.0;
  // The order of the tests matters: words[1] exists only once needArgs has passed, and seconds is
  // meaningful only once ParseNumber has.
  if (!needArgs(1, 1) || !ParseNumber(words[1], seconds) || !(seconds >= 0.0 && seconds <= kMaxWaitSeconds))
    return bad("expected SECONDS from 0 to " + std::to_string(static_cast<long>(kMaxWaitSeconds)));
  // In the background the clock moves by exactly the seconds given, without rounding up to whole
  // frames.
  if (paused_) {
    engine.SetWallClock(engine.time().wallClock + seconds);
  } else {
    // Whole frames of dt, computed in float as the frame time is, so 0.05 s at 0.02 s stays 3 frames.
    const double frames = std::ceil(static_cast<float>(seconds) / host_.frameTime() - 1e-4);
    // The 1e-4 taken off above absorbs rounding: a quotient of 50.00001 gives 50 frames, not 51. A
    // tiny frame time can still yield a huge count, so the limit is checked before the cast to
    // long. The negated test also refuses NaN.
    if (!(frames <= static_cast<double>(kMaxFrames)))
      return bad("SECONDS at this frame time are more than " + std::to_string(kMaxFrames) + " frames");
    // Zero seconds comes to ceil(-0.0001), which is zero, so no frame runs.
    Frames(static_cast<long>(std::max(frames, 0.0)));
  }
  return kOk;
}

int BuiltInCall::OnFrames() {
  long count = 0;
  if (!needArgs(1, 1) || !ParseNumber(words[1], count) || count < 0 || count > kMaxFrames)
    return bad("expected a count N from 0 to " + std::to_string(kMaxFrames));
  Frames(count);
  return kOk;
}

int BuiltInCall::OnFinger() {
  glm::vec2 p;
  int id = 0;
  // The finger is argument 3, at index 2: "down 10 20" has argc 2, so finger() succeeds and id
  // stays 0, while "down 10 20 1" reads words[3].
  if (!needArgs(2, 3) || !point(p) || !finger(2, id))
    return bad("expected X Y [FINGER]");
  pointAt(p);
  command == "down" ? input.PressFinger(id, p) : input.MoveFinger(id, p);
  return kOk;
}

int BuiltInCall::OnUp() {
  int id = 0;
  if (!needArgs(0, 1) || !finger(0, id))
    return bad("expected [FINGER]");
  input.ReleaseFinger(id);
  return kOk;
}

int BuiltInCall::OnTap() {
  glm::vec2 p;
  if (!needArgs(2, 2) || !point(p))
    return bad("expected X Y");
  pointAt(p);
  // Fed input is taken up by the next frame, so the press needs a frame of its own before the
  // release, and the release needs one before the next command. While paused, both Frames calls
  // only advance the wall clock.
  input.PressFinger(0, p);
  Frames(1);
  input.ReleaseFinger(0);
  Frames(1);
  return kOk;
}

int BuiltInCall::OnPress() {
  if (!needArgs(1, 1))
    return bad("expected NAME");
  // An empty string means the button was pressed; otherwise it is the reason, which becomes the
  // error message.
  if (std::string problem = PressButton(engine, words[1]); !problem.empty())
    return fail(kFailed, problem);
  return kOk;
}

int BuiltInCall::OnShop() {
  int index = 0;
  // Only negative or non-numeric indexes are refused here. One such as 41 goes on to PressShopRow,
  // and a problem reported there ends the run with kFailed, not kBadScenario.
  if (!needArgs(1, 1) || !ParseNumber(words[1], index) || index < 0)
    return bad("expected a row INDEX (items 0 to 40, skins 10000 to 10013)");
  if (std::string problem = PressShopRow(engine, index); !problem.empty())
    return fail(kFailed, problem);
  return kOk;
}

int BuiltInCall::OnPause() {
  if (!needArgs(0, 0))
    return bad("takes no arguments");
  // From here until OnResume, wait and frames move only the wall clock, and settle is refused.
  paused_ = true;
  engine.Pause();
  return kOk;
}

int BuiltInCall::OnResume() {
  float jump = 0.0f;
  if (!needArgs(0, 1) || (argc == 1 && !ParseNumber(words[1], jump)))
    return bad("expected [CLOCK_JUMP_SECONDS]");
  // The clock jumps before Resume, so that whatever runs on resuming already sees the time that
  // passed in the background. Without an argument jump stays 0.
  engine.SetWallClock(engine.time().wallClock + jump);
  paused_ = false;
  engine.Resume();
  return kOk;
}

int BuiltInCall::OnSet() {
  // Three arguments are enough to read words[3]. A string may therefore have no value after its
  // type, while the int branch insists on exactly four arguments.
  if (argc < 3 || (words[1] != "secure" && words[1] != "plain") ||
      (words[3] != "int" && words[3] != "string")) {
    return bad("expected secure|plain KEY int|string VALUE");
  }
  const bool secure = words[1] == "secure";
  const std::string& key = words[2];
  if (words[3] == "int") {
    // The whole word must be an int: "5x", "+5" and a value too large for the type are all
    // refused, and nothing is written.
    int value = 0;
    if (argc != 4 || !ParseNumber(words[4], value))
      return bad("expected an integer VALUE");
    secure ? host_.secure().SetInt(key, value) : host_.plain().SetInt(key, value);
  } else {
    // Skips four words (set, the store, the key and the type), so a value of several words is
    // stored whole.
    const std::string value = line.RestAfter(4);
    secure ? host_.secure().SetString(key, value) : host_.plain().SetString(key, value);
  }
  return kOk;
}

int BuiltInCall::OnType() {
  if (argc == 0)
    return bad("expected TEXT");
  input.TypeText(line.RestAfter(1));
  return kOk;
}

int BuiltInCall::OnKey() {
  if (!needArgs(1, 1))
    return bad("expected backspace|enter|escape|back");
  const std::string& name = words[1];
  // escape and back are different inputs: the first is an ordinary key, the second goes through
  // PressBack.
  if (name == "backspace")
    input.PressKey(Key::Backspace);
  else if (name == "enter")
    input.PressKey(Key::Enter);
  else if (name == "escape")
    input.PressKey(Key::Escape);
  else if (name == "back")
    input.PressBack();
  else
    return bad("unknown key '" + name + "'");
  return kOk;
}

int BuiltInCall::OnDump() {
  // The object is printed without line breaks and the stream is flushed after it, so a program
  // reading the output gets each dump as one complete line.
  nlohmann::json dump = nlohmann::json::object();
  dump["frame"] = engine.time().frameCount;
  dump["time"] = engine.time().time;
  dump["texts"] = ActiveTexts(engine);
  // The "active" key appears only when names were given. The loop starts at 1 to skip the command
  // word.
  if (argc > 0) {
    nlohmann::json active = nlohmann::json::object();
    for (std::size_t i = 1; i < words.size(); ++i)
      active[words[i]] = ObjectActivity(engine, words[i]);
    dump["active"] = std::move(active);
  }
  // The registry is optional. It fills the same object last, with the keys above already in place.
  if (auto* registry = engine.GetService<DumpRegistry>())
    registry->Fill(dump);
  // Names, typed and stored texts may hold any bytes: bad UTF-8 is replaced, never a reason to stop.
  out_ << dump.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  return kOk;
}

int BuiltInCall::OnExport() {
  GameManager* game = GameManager::Instance;
  if (!game)
    return fail(kFailed, "export: no game is running (it starts with the first frame)");
  // Takes the rest of the line, not one word, so a path may contain spaces. An empty name leaves
  // the choice of file to the game.
  const std::string file = argc > 0 ? line.RestAfter(1) : std::string();
  if (!game->ExportSave(file))
    return fail(kFailed, "export: the save could not be written" + (file.empty() ? "" : " to " + file));
  return kOk;
}

int BuiltInCall::OnImport() {
  if (argc == 0)
    return bad("expected FILE");
  GameManager* game = GameManager::Instance;
  if (!game)
    return fail(kFailed, "import: no game is running (it starts with the first frame)");
  const std::string file = line.RestAfter(1);
  // Opened only to test that it can be read: a missing file ends the run, whereas contents the
  // game refuses do not.
  if (!std::ifstream(file, std::ios::binary))
    return fail(kFailed, "import: cannot read " + file);
  game->ImportSaveFromFile(file);  // a refused file shows its line, as it does to a player
  return kOk;
}

int BuiltInCall::OnVideo() {
  // Null both when there is no ad service and when it is not the desktop one, which alone offers
  // the scripted outcomes.
  auto* ads = dynamic_cast<DesktopAds*>(engine.GetService<IAds>());
  if (!ads)
    return fail(kFailed, "video: this game's rewarded videos cannot be scripted");
  // With no argument or several, mode is empty, matches no name below and ends in the same error
  // as an unknown mode.
  const std::string mode = argc == 1 ? words[1] : std::string();
  if (mode == "unavailable") {
    ads->SetAvailable(false);
  } else {
    std::optional<VideoOutcome> outcome;
    if (mode == "reward-first")
      outcome = VideoOutcome::RewardFirst;
    else if (mode == "close-first")
      outcome = VideoOutcome::CloseFirst;
    else if (mode == "close-early")
      outcome = VideoOutcome::CloseEarly;
    else if (mode == "fail")
      outcome = VideoOutcome::Fail;
    if (!outcome)
      return bad("expected reward-first|close-first|close-early|fail|unavailable");
    // Making a video available also undoes an earlier "unavailable", which itself leaves the
    // chosen outcome untouched.
    ads->SetOutcome(*outcome);
    ads->SetAvailable(true);
  }
  return kOk;
}

int BuiltInCall::OnSettle() {
  double seconds = kDefaultSettleSeconds;
  if (!needArgs(0, 1) ||
      (argc == 1 && !(ParseNumber(words[1], seconds) && seconds >= 0.0 && seconds <= kMaxSettleSeconds)))
    return bad("expected [SECONDS] from 0 to " + std::to_string(static_cast<long>(kMaxSettleSeconds)));
  // Settle steps the host directly and not through Frames, so without this check it would run
  // frames in the background.
  if (paused_)
    return fail(kFailed, "settle: the app is in the background, where no frame runs");
  if (std::string problem = Settle(seconds); !problem.empty())
    return fail(kFailed, problem);
  return kOk;
}

int BuiltInCall::OnAnswer() {
  if (argc < 2 || (words[1] != "uploadsave" && words[1] != "getbalance" && words[1] != "getleaderboard"))
    return bad("expected uploadsave|getbalance|getleaderboard TEXT");
  GameManager* game = GameManager::Instance;
  // A manager that exists but is not yet initialized is refused too, before any answer reaches its
  // handlers.
  if (!game || !game->initialized)
    return fail(kFailed, "answer: no game is running (it starts with the first frame)");
  const std::string text = line.RestAfter(2);
  // As if the server had sent it: the handler of that request type takes the text as it is.
  Leaderboard* board = game->LeaderboardScreen();
  // Checked up front because the last branch below uses board without a test. The other two types
  // work without a leaderboard.
  if (words[1] == "getleaderboard" && !board)
    return fail(kFailed, "answer: this game has no leaderboard");
  // The second function names the source of the call. The command returns kOk whatever the handler
  // makes of the text, so a script can feed it malformed answers and go on.
  engine.RunContained(
      [&] {
        if (words[1] == "uploadsave")
          game->OnGameStateResponse(text);
        else if (words[1] == "getbalance")
          game->OnGetBalanceUpdate(text);
        else
          board->OnLeaderboardResponse(text);
      },
      [] { return std::string("the scripted answer"); });
  return kOk;
}

int BuiltInCall::OnDrop() {
  if (!needArgs(0, 1) || (argc == 1 && words[1] != "x3" && words[1] != "bonus"))
    return bad("expected [x3|bonus]");
  GameManager* game = GameManager::Instance;
  if (!game)
    return fail(kFailed, "drop: no game is running (it starts with the first frame)");
  // Without a kind the drop waits for the next frame and the game's rules; with one it is started
  // within this command, true standing for x3 and false for bonus.
  if (argc == 0)
    game->boosters().SetNextDropIn(0.0f);  // the next frame's drop event decides, as the timer's would
  else
    game->LetDropFall(words[1] == "x3");
  return kOk;
}

int BuiltInCall::OnQuit() {
  if (!needArgs(0, 0))
    return bad("takes no arguments");
  // The flag ends the run, not the return code: kOk keeps a requested end from counting as a
  // failure.
  ended_ = true;
  return kOk;
}

}  // namespace quenvale::scenario
