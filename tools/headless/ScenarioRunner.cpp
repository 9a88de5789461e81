#include "headless/ScenarioRunner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "headless/SceneQueries.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/HttpClient.h"
#include "platform/PlainStore.h"
#include "platform/SecureStore.h"
#include "scene/DumpRegistry.h"
#include "scene/GameServices.h"
#include "scene/SceneRegistry.h"

namespace quenvale::headless {

const char* const kUsage =
    "usage: quenvale-headless [--data DIR] [--seed N] [--dt SECONDS] [--screen WxH] [--scene NAME]\n"
    "                         [--scenario FILE|-]\n"
    "Runs the game without a window, driven by a scenario (standard input unless a file is named).\n"
    "Exit codes: 0 done, 1 a command could not be carried out, 2 bad arguments or scenario line.\n";

namespace {

// --- reading words and numbers ------------------------------------------------------------------------

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// What follows the first `skip` words, without the blank in front of it.
std::string RestAfter(std::string_view line, std::size_t skip) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = pos == std::string_view::npos ? line.size() : line.find_first_of(" \t", pos);
    if (pos == std::string_view::npos)
      return {};
  }
  if (pos < line.size())
    ++pos;  // the one separating blank
  return std::string(line.substr(std::min(pos, line.size())));
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if constexpr (std::is_floating_point_v<T>) {
    if (ec == std::errc() && !std::isfinite(out))
      return false;
  }
  return ec == std::errc() && ptr == end;
}

// --- the offline network ---------------------------------------------------------------------------------

// The headless game has no network: every request fails at once as a transport error, as on a phone
// without a connection.
class OfflineHttpClient : public IHttpClient {
 public:
  std::shared_ptr<HttpRequest> Post(std::string, std::string, HttpHeaders, float) override {
    auto request = std::make_shared<HttpRequest>();
    request->Finish(HttpResult{true, "offline", 0, {}});
    return request;
  }
};

std::filesystem::path MakeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quenvale-headless-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary data folder");
  return pattern;
}

}  // namespace

// --- command line ------------------------------------------------------------------------------------------

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = option.starts_with("--") ? "option " + option + " needs a value" : "unknown argument " + option;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    bool ok = true;
    if (option == "--data") {
      line.options.dataDir = value;
    } else if (option == "--seed") {
      ok = ParseNumber(value, line.options.seed);
    } else if (option == "--dt") {
      ok = ParseNumber(value, line.options.dt) && line.options.dt > 0.0f;
    } else if (option == "--screen") {
      const std::size_t x = value.find('x');
      ok = x != std::string::npos &&
           ParseNumber(std::string_view(value).substr(0, x), line.options.screen.x) &&
           ParseNumber(std::string_view(value).substr(x + 1), line.options.screen.y) &&
           line.options.screen.x > 0.0f && line.options.screen.y > 0.0f;
    } else if (option == "--scene") {
      line.options.scene = value;
    } else if (option == "--scenario") {
      line.scenario = value;
    } else {
      error = "unknown option " + option;
      return std::nullopt;
    }
    if (!ok) {
      error = "bad value '" + value + "' for " + option;
      return std::nullopt;
    }
  }
  return line;
}

// --- the game
// ------------------------------------------------------------------------------------------------

struct ScenarioRunner::Game {
  std::filesystem::path dataDir;
  bool ownsDataDir = false;
  std::unique_ptr<GameServices> services;
  OfflineHttpClient http;
  DumpRegistry dump;
  std::unique_ptr<Engine> engine;
  bool paused = false;

  ~Game() {
    // The scene goes first: its components may still write to the stores on the way out.
    engine.reset();
    services.reset();
    if (ownsDataDir) {
      std::error_code ignored;
      std::filesystem::remove_all(dataDir, ignored);
    }
  }
};

ScenarioRunner::ScenarioRunner(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

ScenarioRunner::~ScenarioRunner() = default;

Engine& ScenarioRunner::engine() {
  if (!game_)
    throw std::logic_error("the headless game is not set up");
  return *game_->engine;
}

int ScenarioRunner::Start() {
  const std::string sceneName = options_.scene.empty() ? std::string(DefaultSceneName()) : options_.scene;
  const SceneDefinition* definition = FindScene(sceneName);
  if (!definition) {
    err_ << "unknown scene '" << sceneName << "'; known:";
    for (const auto& scene : BuiltInScenes())
      err_ << " " << scene.name;
    err_ << "\n";
    return kBadScenario;
  }
  auto game = std::make_unique<Game>();
  try {
    if (options_.dataDir.empty()) {
      game->dataDir = MakeTemporaryFolder();
      game->ownsDataDir = true;
    } else {
      game->dataDir = options_.dataDir;
      std::filesystem::create_directories(game->dataDir);
    }
    game->services = std::make_unique<GameServices>(game->dataDir);
    game->services->secure->Init();
    game->services->profanityFilter.Load(GameServices::DefaultWordListFolder());
  } catch (const std::exception& e) {
    err_ << "cannot set up the data folder: " << e.what() << "\n";
    return kFailed;
  }
  game->engine = std::make_unique<Engine>(options_.seed);
  Engine& engine = *game->engine;
  engine.log().SetSilent(options_.silentLog);
  engine.SetScreenSize(options_.screen);
  game->services->Register(engine);
  engine.SetService<IHttpClient>(&game->http);
  engine.SetService<DumpRegistry>(&game->dump);
  game_ = std::move(game);
  definition->install(engine);
  return kOk;
}

int ScenarioRunner::Run(std::istream& script) {
  if (!game_) {
    if (const int code = Start(); code != kOk)
      return code;
  }
  bool ended = false;
  int lineNumber = 0;
  for (std::string line; !ended && std::getline(script, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (const int code = Execute(line, lineNumber, ended); code != kOk)
      return code;
    if (game_->engine->QuitRequested()) {
      err_ << "the game asked to quit (line " << lineNumber << ")\n";
      break;
    }
  }
  return kOk;
}

int ScenarioRunner::Execute(const std::string& line, int lineNumber, bool& ended) {
  const std::vector<std::string> words = Words(line);
  if (words.empty() || words[0].starts_with('#'))
    return kOk;
  Game& game = *game_;
  Engine& engine = *game.engine;
  const std::string& command = words[0];
  const std::size_t argc = words.size() - 1;

  auto fail = [&](int code, const std::string& message) {
    err_ << "line " << lineNumber << ": " << message << "\n";
    return code;
  };
  auto bad = [&](const std::string& message) { return fail(kBadScenario, command + ": " + message); };
  auto needArgs = [&](std::size_t least, std::size_t most) { return argc >= least && argc <= most; };
  // In the background no frames run; only the wall clock moves on.
  auto frames = [&](long count) {
    if (game.paused) {
      engine.SetWallClock(engine.time().wallClock + static_cast<double>(count) * options_.dt);
      return;
    }
    for (long i = 0; i < count && !engine.QuitRequested(); ++i)
      engine.Step(options_.dt);
  };
  auto finger = [&](std::size_t index, int& id) {
    return argc <= index || ParseNumber(words[index + 1], id);
  };
  auto point = [&](glm::vec2& p) { return ParseNumber(words[1], p.x) && ParseNumber(words[2], p.y); };

  if (command == "wait") {
    float seconds = 0.0f;
    if (!needArgs(1, 1) || !ParseNumber(words[1], seconds) || seconds < 0.0f)
      return bad("expected SECONDS >= 0");
    if (game.paused) {
      engine.SetWallClock(engine.time().wallClock + seconds);
    } else {
      frames(static_cast<long>(std::ceil(seconds / options_.dt - 1e-4)));
    }
  } else if (command == "frames") {
    long count = 0;
    if (!needArgs(1, 1) || !ParseNumber(words[1], count) || count < 0)
      return bad("expected a count N >= 0");
    frames(count);
  } else if (command == "down" || command == "move") {
    glm::vec2 p;
    int id = 0;
    if (!needArgs(2, 3) || !point(p) || !finger(2, id))
      return bad("expected X Y [FINGER]");
    command == "down" ? engine.input().PressFinger(id, p) : engine.input().MoveFinger(id, p);
  } else if (command == "up") {
    int id = 0;
    if (!needArgs(0, 1) || !finger(0, id))
      return bad("expected [FINGER]");
    engine.input().ReleaseFinger(id);
  } else if (command == "tap") {
    glm::vec2 p;
    if (!needArgs(2, 2) || !point(p))
      return bad("expected X Y");
    engine.input().PressFinger(0, p);
    frames(1);
    engine.input().ReleaseFinger(0);
    frames(1);
  } else if (command == "press") {
    if (!needArgs(1, 1))
      return bad("expected NAME");
    if (std::string problem = PressButton(engine, words[1]); !problem.empty())
      return fail(kFailed, problem);
  } else if (command == "pause") {
    if (!needArgs(0, 0))
      return bad("takes no arguments");
    game.paused = true;
    engine.Pause();
  } else if (command == "resume") {
    float jump = 0.0f;
    if (!needArgs(0, 1) || (argc == 1 && !ParseNumber(words[1], jump)))
      return bad("expected [CLOCK_JUMP_SECONDS]");
    engine.SetWallClock(engine.time().wallClock + jump);
    game.paused = false;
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
      secure ? game.services->secure->SetInt(key, value) : game.services->plain->SetInt(key, value);
    } else {
      const std::string value = RestAfter(line, 4);
      secure ? game.services->secure->SetString(key, value) : game.services->plain->SetString(key, value);
    }
  } else if (command == "type") {
    if (argc == 0)
      return bad("expected TEXT");
    engine.input().TypeText(RestAfter(line, 1));
  } else if (command == "key") {
    if (!needArgs(1, 1))
      return bad("expected backspace|enter|escape|back");
    const std::string& name = words[1];
    if (name == "backspace") {
      engine.input().PressKey(Key::Backspace);
    } else if (name == "enter") {
      engine.input().PressKey(Key::Enter);
    } else if (name == "escape") {
      engine.input().PressKey(Key::Escape);
    } else if (name == "back") {
      engine.input().PressBack();
    } else {
      return bad("unknown key '" + name + "'");
    }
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
    game.dump.Fill(dump);
    out_ << dump.dump() << std::endl;
  } else if (command == "quit") {
    if (!needArgs(0, 0))
      return bad("takes no arguments");
    ended = true;
  } else {
    return fail(kBadScenario, "unknown command '" + command + "'");
  }
  return kOk;
}

}  // namespace quenvale::headless
