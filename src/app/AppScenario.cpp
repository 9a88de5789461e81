#include "AppScenario.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "headless/SceneQueries.h"
#include "platform/Engine.h"
#include "platform/PlainStore.h"
#include "platform/SecureStore.h"
#include "platform/sdl/SdlApp.h"
#include "scene/DumpRegistry.h"

namespace quenvale {

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// What follows the first `skip` words, without the blank in front of it.
std::string RestAfter(const std::string& line, std::size_t skip) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = pos == std::string::npos ? line.size() : line.find_first_of(" \t", pos);
    if (pos == std::string::npos)
      return {};
  }
  return pos < line.size() ? line.substr(pos + 1) : std::string();
}

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if constexpr (std::is_floating_point_v<T>) {
    if (ec == std::errc() && !std::isfinite(out))
      return false;
  }
  return ec == std::errc() && ptr == end;
}

}  // namespace

void AppScenario::Frames(long count) {
  if (paused_) {
    // In the background no frames run; only the wall clock moves on.
    engine_.SetWallClock(engine_.time().wallClock + static_cast<double>(count) * kFrameTime);
    return;
  }
  for (long i = 0; i < count && !app_.ended(); ++i)
    app_.Frame(kFrameTime);
}

int AppScenario::Run(std::istream& script) {
  bool ended = false;
  int lineNumber = 0;
  for (std::string line; !ended && std::getline(script, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (const int code = Execute(line, lineNumber, ended); code != kOk)
      return code;
    if (app_.ended()) {
      err_ << "the game ended (line " << lineNumber << ")\n";
      break;
    }
  }
  return kOk;
}

int AppScenario::Execute(const std::string& line, int lineNumber, bool& ended) {
  const std::vector<std::string> words = Words(line);
  if (words.empty() || words[0].starts_with('#'))
    return kOk;
  const std::string& command = words[0];
  const std::size_t argc = words.size() - 1;
  Input& input = engine_.input();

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

  if (command == "wait") {
    float seconds = 0.0f;
    if (!needArgs(1, 1) || !ParseNumber(words[1], seconds) || seconds < 0.0f)
      return bad("expected SECONDS >= 0");
    if (paused_)
      engine_.SetWallClock(engine_.time().wallClock + seconds);
    else
      Frames(static_cast<long>(std::ceil(seconds / kFrameTime - 1e-4)));
  } else if (command == "frames") {
    long count = 0;
    if (!needArgs(1, 1) || !ParseNumber(words[1], count) || count < 0)
      return bad("expected a count N >= 0");
    Frames(count);
  } else if (command == "down" || command == "move") {
    glm::vec2 p;
    int id = 0;
    if (!needArgs(2, 3) || !point(p) || !finger(2, id))
      return bad("expected X Y [FINGER]");
    input.SetPointer(p);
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
    input.SetPointer(p);
    input.PressFinger(0, p);
    Frames(1);
    input.ReleaseFinger(0);
    Frames(1);
  } else if (command == "press") {
    if (!needArgs(1, 1))
      return bad("expected NAME");
    if (std::string problem = headless::PressButton(engine_, words[1]); !problem.empty())
      return fail(kFailed, problem);
  } else if (command == "pause") {
    if (!needArgs(0, 0))
      return bad("takes no arguments");
    paused_ = true;
    engine_.Pause();
  } else if (command == "resume") {
    float jump = 0.0f;
    if (!needArgs(0, 1) || (argc == 1 && !ParseNumber(words[1], jump)))
      return bad("expected [CLOCK_JUMP_SECONDS]");
    engine_.SetWallClock(engine_.time().wallClock + jump);
    paused_ = false;
    engine_.Resume();
  } else if (command == "set") {
    if (argc < 3 || (words[1] != "secure" && words[1] != "plain") ||
        (words[3] != "int" && words[3] != "string"))
      return bad("expected secure|plain KEY int|string VALUE");
    const bool secure = words[1] == "secure";
    const std::string& key = words[2];
    if (words[3] == "int") {
      int value = 0;
      if (argc != 4 || !ParseNumber(words[4], value))
        return bad("expected an integer VALUE");
      secure ? secure_.SetInt(key, value) : plain_.SetInt(key, value);
    } else {
      const std::string value = RestAfter(line, 4);
      secure ? secure_.SetString(key, value) : plain_.SetString(key, value);
    }
  } else if (command == "type") {
    if (argc == 0)
      return bad("expected TEXT");
    input.TypeText(RestAfter(line, 1));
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
    dump["frame"] = engine_.time().frameCount;
    dump["time"] = engine_.time().time;
    dump["texts"] = headless::ActiveTexts(engine_);
    if (argc > 0) {
      nlohmann::json active = nlohmann::json::object();
      for (std::size_t i = 1; i < words.size(); ++i)
        active[words[i]] = headless::ObjectActivity(engine_, words[i]);
      dump["active"] = std::move(active);
    }
    if (auto* registry = engine_.GetService<DumpRegistry>())
      registry->Fill(dump);
    out_ << dump.dump() << std::endl;
  } else if (command == "screenshot") {
    if (argc == 0)
      return bad("expected PATH");
    std::string error;
    if (!app_.SaveScreenshot(RestAfter(line, 1), error))
      return fail(kFailed, error);
  } else if (command == "quit") {
    if (!needArgs(0, 0))
      return bad("takes no arguments");
    ended = true;
  } else {
    return fail(kBadScenario, "unknown command '" + command + "'");
  }
  return kOk;
}

}  // namespace quenvale
