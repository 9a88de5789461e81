#include "scenario/ScenarioScript.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <istream>
#include <iterator>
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
#include "scenario/ParseNumber.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioLine.h"
#include "scenario/SceneQueries.h"
#include "scene/DumpRegistry.h"
#include "server/Leaderboard.h"

namespace quenvale::scenario {

int ScenarioScript::Run(std::istream& script) {
  bool ended = false;
  int lineNumber = 0;
  for (std::string text; !ended && std::getline(script, text);) {
    ++lineNumber;
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    if (const int code = Execute(ScenarioLine(std::move(text)), lineNumber, ended); code != kOk)
      return code;
    if (host_.ended()) {
      err_ << host_.endedMessage() << " (line " << lineNumber << ")\n";
      break;
    }
  }
  return kOk;
}

std::string ScenarioScript::Settle(double seconds) {
  GameManager* game = GameManager::Instance;
  if (!game)
    return "settle: no game is running (it starts with the first frame)";
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (game->RequestsInFlight() > 0) {
    if (host_.ended())
      return {};
    if (std::chrono::steady_clock::now() >= until) {
      return "settle: " + std::to_string(game->RequestsInFlight()) + " request(s) still in flight after " +
             DoubleText(seconds) + " s";
    }
    host_.StepFrame();
    // Gives the exchange on the wire a moment; the game's clock moves only by the frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    game = GameManager::Instance;
    if (!game)
      return {};
  }
  return {};
}

void ScenarioScript::Frames(long count) {
  Engine& engine = host_.engine();
  if (paused_) {
    // In the background no frames run; only the wall clock moves on.
    engine.SetWallClock(engine.time().wallClock + static_cast<double>(count) * host_.frameTime());
    return;
  }
  for (long i = 0; i < count && !host_.ended(); ++i)
    host_.StepFrame();
}

int ScenarioScript::Execute(const ScenarioLine& line, int lineNumber, bool& ended) {
  const std::vector<std::string>& words = line.words;
  if (words.empty() || words[0].starts_with('#'))
    return kOk;
  Engine& engine = host_.engine();
  Input& input = engine.input();
  const std::string& command = words[0];
  const std::size_t argc = words.size() - 1;

  auto fail = [&](int code, const std::string& message) {
    err_ << "line " << lineNumber << ": " << message << "\n";
    return code;
  };
  auto bad = [&](const std::string& message) { return fail(kBadScenario, command + ": " + message); };
  auto needArgs = [&](std::size_t least, std::size_t most) { return argc >= least && argc <= most; };
  auto finger = [&](std::size_t index, int& id) {
    return argc <= index || ParseNumber(words[index + 1], id);
  };
  auto point = [&](glm::vec2& p) { return ParseNumber(words[1], p.x) && ParseNumber(words[2], p.y); };
  auto pointAt = [&](glm::vec2 p) {
    if (host_.pointerFollowsFingers())
      input.SetPointer(p);
  };

  if (command == "wait") {
    double seconds = 0.0;
    if (!needArgs(1, 1) || !ParseNumber(words[1], seconds) || !(seconds >= 0.0 && seconds <= kMaxWaitSeconds))
      return bad("expected SECONDS from 0 to " + std::to_string(static_cast<long>(kMaxWaitSeconds)));
    if (paused_) {
      engine.SetWallClock(engine.time().wallClock + seconds);
    } else {
      // Whole frames of dt, computed in float as the frame time is, so 0.05 s at 0.02 s stays 3 frames.
      const double frames = std::ceil(static_cast<float>(seconds) / host_.frameTime() - 1e-4);
      if (!(frames <= static_cast<double>(kMaxFrames)))
        return bad("SECONDS at this frame time are more than " + std::to_string(kMaxFrames) + " frames");
      Frames(static_cast<long>(std::max(frames, 0.0)));
    }
  } else if (command == "frames") {
    long count = 0;
    if (!needArgs(1, 1) || !ParseNumber(words[1], count) || count < 0 || count > kMaxFrames)
      return bad("expected a count N from 0 to " + std::to_string(kMaxFrames));
    Frames(count);
  } else if (command == "down" || command == "move") {
    glm::vec2 p;
    int id = 0;
    if (!needArgs(2, 3) || !point(p) || !finger(2, id))
      return bad("expected X Y [FINGER]");
    pointAt(p);
    command == "down" ? input.PressFinger(id, p) : input.MoveFinger(id, p);
  } else if (command == "up") {
    int id = 0;
    if (!needArgs(0, 1) || !finger(0, id))
      return bad("expected [FINGER]");
    input.ReleaseFinger(id);
  } else if (command == "tap") {
    glm::vec2 p;
    if (!needArgs(2, 2) || !point(p))
      return bad("expected X Y");
    pointAt(p);
    input.PressFinger(0, p);
    Frames(1);
    input.ReleaseFinger(0);
    Frames(1);
  } else if (command == "press") {
    if (!needArgs(1, 1))
      return bad("expected NAME");
    if (std::string problem = PressButton(engine, words[1]); !problem.empty())
      return fail(kFailed, problem);
  } else if (command == "shop") {
    int index = 0;
    if (!needArgs(1, 1) || !ParseNumber(words[1], index) || index < 0)
      return bad("expected a row INDEX (items 0 to 40, skins 10000 to 10013)");
    if (std::string problem = PressShopRow(engine, index); !problem.empty())
      return fail(kFailed, problem);
  } else if (command == "pause") {
    if (!needArgs(0, 0))
      return bad("takes no arguments");
    paused_ = true;
    engine.Pause();
  } else if (command == "resume") {
    float jump = 0.0f;
    if (!needArgs(0, 1) || (argc == 1 && !ParseNumber(words[1], jump)))
      return bad("expected [CLOCK_JUMP_SECONDS]");
    engine.SetWallClock(engine.time().wallClock + jump);
    paused_ = false;
    engine.Resume();
  } else if (command == "set") {
    if (argc < 3 || (words[1] != "secure" && words[1] != "plain") ||
        (words[3] != "int" && words[3] != "string")) {
      return bad("expected secure|plain KEY int|string VALUE");
    }
    const bool secure = words[1] == "secure";
    const std::string& key = words[2];
    if (words[3] == "int") {
      int value = 0;
      if (argc != 4 || !ParseNumber(words[4], value))
        return bad("expected an integer VALUE");
      secure ? host_.secure().SetInt(key, value) : host_.plain().SetInt(key, value);
    } else {
      const std::string value = line.RestAfter(4);
      secure ? host_.secure().SetString(key, value) : host_.plain().SetString(key, value);
    }
  } else if (command == "type") {
    if (argc == 0)
      return bad("expected TEXT");
    input.TypeText(line.RestAfter(1));
  } else if (command == "key") {
    if (!needArgs(1, 1))
      return bad("expected backspace|enter|escape|back");
    const std::string& name = words[1];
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
  } else if (command == "dump") {
    nlohmann::json dump = nlohmann::json::object();
    dump["frame"] = engine.time().frameCount;
    dump["time"] = engine.time().time;
    dump["texts"] = ActiveTexts(engine);
    if (argc > 0) {
      nlohmann::json active = nlohmann::json::object();
      for (std::size_t i = 1; i < words.size(); ++i)
        active[words[i]] = ObjectActivity(engine, words[i]);
      dump["active"] = std::move(active);
    }
    if (auto* registry = engine.GetService<DumpRegistry>())
      registry->Fill(dump);
    // Names, typed and stored texts may hold any bytes: bad UTF-8 is replaced, never a reason to stop.
    out_ << dump.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  } else if (command == "export") {
    GameManager* game = GameManager::Instance;
    if (!game)
      return fail(kFailed, "export: no game is running (it starts with the first frame)");
    const std::string file = argc > 0 ? line.RestAfter(1) : std::string();
    if (!game->ExportSave(file))
      return fail(kFailed, "export: the save could not be written" + (file.empty() ? "" : " to " + file));
  } else if (command == "import") {
    if (argc == 0)
      return bad("expected FILE");
    GameManager* game = GameManager::Instance;
    if (!game)
      return fail(kFailed, "import: no game is running (it starts with the first frame)");
    const std::string file = line.RestAfter(1);
    if (!std::ifstream(file, std::ios::binary))
      return fail(kFailed, "import: cannot read " + file);
    game->ImportSaveFromFile(file);  // a refused file shows its line, as it does to a player
  } else if (command == "video") {
    auto* ads = dynamic_cast<DesktopAds*>(engine.GetService<IAds>());
    if (!ads)
      return fail(kFailed, "video: this game's rewarded videos cannot be scripted");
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
      ads->SetOutcome(*outcome);
      ads->SetAvailable(true);
    }
  } else if (command == "settle") {
    double seconds = kDefaultSettleSeconds;
    if (!needArgs(0, 1) ||
        (argc == 1 && !(ParseNumber(words[1], seconds) && seconds >= 0.0 && seconds <= kMaxSettleSeconds)))
      return bad("expected [SECONDS] from 0 to " + std::to_string(static_cast<long>(kMaxSettleSeconds)));
    if (paused_)
      return fail(kFailed, "settle: the app is in the background, where no frame runs");
    if (std::string problem = Settle(seconds); !problem.empty())
      return fail(kFailed, problem);
  } else if (command == "answer") {
    if (argc < 2 || (words[1] != "uploadsave" && words[1] != "getbalance" && words[1] != "getleaderboard"))
      return bad("expected uploadsave|getbalance|getleaderboard TEXT");
    GameManager* game = GameManager::Instance;
    if (!game || !game->initialized)
      return fail(kFailed, "answer: no game is running (it starts with the first frame)");
    const std::string text = line.RestAfter(2);
    // As if the server had sent it: the handler of that request type takes the text as it is.
    Leaderboard* board = game->LeaderboardScreen();
    if (words[1] == "getleaderboard" && !board)
      return fail(kFailed, "answer: this game has no leaderboard");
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
  } else if (command == "drop") {
    if (!needArgs(0, 1) || (argc == 1 && words[1] != "x3" && words[1] != "bonus"))
      return bad("expected [x3|bonus]");
    GameManager* game = GameManager::Instance;
    if (!game)
      return fail(kFailed, "drop: no game is running (it starts with the first frame)");
    if (argc == 0)
      game->boosters().SetNextDropIn(0.0f);  // the next frame's drop event decides, as the timer's would
    else
      game->LetDropFall(words[1] == "x3");
  } else if (command == "quit") {
    if (!needArgs(0, 0))
      return bad("takes no arguments");
    ended = true;
  } else {
    std::string error;
    const std::optional<int> code = host_.ExecuteExtra(line, error);
    if (!code)
      return fail(kBadScenario, "unknown command '" + command + "'");
    if (*code != kOk)
      return fail(*code, error);
  }
  return kOk;
}

}  // namespace quenvale::scenario
