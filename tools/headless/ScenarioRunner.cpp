/*
 * Runs the game without a window, under the control of a scenario. ParseCommandLine turns the
 * arguments into options. Start opens the data folder, builds the services and the engine, picks
 * the offline or the real network client and installs the scene. Run calls Start if that has not
 * happened yet and hands the script to script_, which drives the game back through this runner.
 * The engine holds plain pointers to objects owned by Game, so the order in which Game is taken
 * down matters.
 */
#include "headless/ScenarioRunner.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/services/Device.h"
#include "platform/services/HttpClient.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "scenario/ParseNumber.h"
#include "scene/DumpRegistry.h"
#include "scene/GameServices.h"
#include "scene/SceneRegistry.h"

namespace quenvale::headless {

// The exit codes are relied on outside this program: the save recovery test expects 3 for a folder
// that cannot be written. Keep this text in step with the codes returned by Start.
const char* const kUsage =
    "usage: quenvale-headless [--data DIR] [--seed N] [--dt SECONDS] [--screen WxH] [--scene NAME]\n"
    "                         [--machine-id FILE]... [--server URL [--ca FILE]] [--scenario FILE|-]\n"
    "Runs the game without a window, driven by a scenario (standard input unless a file is named).\n"
    "It opens as the app does, with the splash scene and its intro; --scene game starts straight in the\n"
    "game scene.\n"
    "--machine-id names a file to read this machine's id from instead of the system's (repeat for a list;\n"
    "a missing file masks the id).\n"
    "--server talks to the game server at URL (its base, ending in /backend/quenvale; plain http:// is for\n"
    "loopback tests) through the build's network client, trusting the CA in --ca; without it the game\n"
    "plays offline.\n"
    "Exit codes: 0 done, 1 a command could not be carried out, 2 bad arguments or scenario line,\n"
    "3 the data folder cannot be written or its store is in use.\n";

namespace {

// --- the offline network ---------------------------------------------------------------------------------

// The headless game has no network: every request fails at once as a transport error, as on a phone
// without a connection.
class OfflineHttpClient : public IHttpClient {
 public:
  std::shared_ptr<HttpRequest> Post(std::string, std::string, HttpHeaders, float) override {
    auto request = std::make_shared<HttpRequest>();
    // Finished before it is handed back, so the caller gets a request that is already over and no
    // later frame has to complete it.
    request->Finish(HttpResult{true, "offline", 0, {}});
    return request;
  }
};

std::filesystem::path MakeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quenvale-headless-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so the string has to be writable and afterwards
  // holds the name of the new folder.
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
    // Handled before the check for a value, since help takes none. Parsing goes on, so a mistake
    // later in the line is still reported.
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    // Reached by a last argument that has nothing after it: "--data" is told that it needs a
    // value, a plain word that it is unknown.
    if (i + 1 >= args.size()) {
      error = option.starts_with("--") ? "option " + option + " needs a value" : "unknown argument " + option;
      return std::nullopt;
    }
    // Takes the next argument whatever it looks like, so a value may itself begin with dashes.
    const std::string& value = args[++i];
    bool ok = true;
    if (option == "--data") {
      line.options.dataDir = value;
    } else if (option == "--seed") {
      ok = scenario::ParseNumber(value, line.options.seed);
    } else if (option == "--dt") {
      // Zero would leave the game's time standing still. NaN fails this comparison too.
      ok = scenario::ParseNumber(value, line.options.dt) && line.options.dt > 0.0f;
    } else if (option == "--screen") {
      // For "1080x1920" the x is at 4, which gives "1080" and "1920". Its absence is tested first,
      // because npos + 1 wraps around to 0 and the second part would then be the whole text.
      const std::size_t x = value.find('x');
      ok = x != std::string::npos &&
           scenario::ParseNumber(std::string_view(value).substr(0, x), line.options.screen.x) &&
           scenario::ParseNumber(std::string_view(value).substr(x + 1), line.options.screen.y) &&
           line.options.screen.x > 0.0f && line.options.screen.y > 0.0f;
    } else if (option == "--scene") {
      line.options.scene = value;
    } else if (option == "--machine-id") {
      line.options.machineIdFiles.emplace_back(value);
    } else if (option == "--server") {
      line.options.server = value;
      ok = value.starts_with("https://") || value.starts_with("http://");
    } else if (option == "--ca") {
      line.options.caFile = value;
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
  // Checked after the loop because the two options may come in either order.
  if (!line.options.caFile.empty() && line.options.server.empty()) {
    error = "--ca needs --server";
    return std::nullopt;
  }
  return line;
}

// --- the game ----------------------------------------------------------------------------------------------

struct ScenarioRunner::Game {
  std::filesystem::path dataDir;
  // Set only for the temporary folder made by Start. A folder named by the user is left in place.
  bool ownsDataDir = false;
  std::unique_ptr<GameServices> services;
  OfflineHttpClient http;
  DumpRegistry dump;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<CurlHttpClient> network;  // with --server: stepped by a hook of the engine

  // The engine is still null if Start gave up while opening the data folder. The services go after
  // the engine, which was given pointers to them, and before the folder their stores lie in.
  ~Game() {
    // The scene goes first: its components may still write to the stores on the way out, and its
    // requests end with it. The network client then leaves the engine whose hook steps it.
    if (engine)
      engine->sceneManager().UnloadAll();
    network.reset();
    engine.reset();
    services.reset();
    if (ownsDataDir) {
      std::error_code ignored;
      std::filesystem::remove_all(dataDir, ignored);
    }
  }
};

// Nothing is opened yet. script_ receives a runner whose game_ is still empty, and Start fills it
// later.
ScenarioRunner::ScenarioRunner(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), err_(err), script_(*this, out, err) {}

ScenarioRunner::~ScenarioRunner() = default;

// The one accessor that checks for a missing game. The others, StepFrame and ended included, need
// a Start that has succeeded.
Engine& ScenarioRunner::engine() {
  if (!game_)
    throw std::logic_error("the headless game is not set up");
  return *game_->engine;
}

int ScenarioRunner::Start() {
  const std::string sceneName = options_.scene.empty() ? std::string(DefaultSceneName()) : options_.scene;
  // Looked up before the disk is touched, so a misspelt scene name leaves no folder behind.
  const SceneDefinition* definition = FindScene(sceneName);
  if (!definition) {
    err_ << "unknown scene '" << sceneName << "'; known:";
    for (const auto& scene : BuiltInScenes())
      err_ << " " << scene.name;
    err_ << "\n";
    return kBadScenario;
  }
  // Built in a local pointer, so an early return destroys the half-made game, removes its
  // temporary folder and leaves game_ empty.
  auto game = std::make_unique<Game>();
  try {
    if (options_.dataDir.empty()) {
      game->dataDir = MakeTemporaryFolder();
      game->ownsDataDir = true;
    } else {
      game->dataDir = options_.dataDir;
    }
    game->services = std::make_unique<GameServices>(
        game->dataDir, options_.machineIdFiles.empty() ? DefaultMachineIdFiles() : options_.machineIdFiles);
    // The path goes to the error output, where the save recovery test looks for it.
    if (const StartupNotice& notice = game->services->notice; !notice.text.empty())
      err_ << "the save could not be used and was kept at " << notice.keptAt << "\n";
    game->services->profanityFilter.Load(game->services->assets.wordLists);
  } catch (const std::exception& e) {
    // The cast gives null for other kinds of exception. Those, and store errors with another
    // reason, end in kFailed and not in kUnusableFolder.
    const auto* store = dynamic_cast<const StoreError*>(&e);
    if (store &&
        (store->reason() == StoreError::Reason::Unwritable || store->reason() == StoreError::Reason::Busy)) {
      err_ << "cannot use the data folder: " << e.what() << "\n";
      return kUnusableFolder;
    }
    err_ << "cannot set up the data folder: " << e.what() << "\n";
    return kFailed;
  }
  game->engine = std::make_unique<Engine>(options_.seed);
  Engine& engine = *game->engine;
  engine.log().SetSilent(options_.silentLog);
  engine.SetScreenSize(options_.screen);
  game->services->Register(engine);
  if (options_.server.empty()) {
    engine.SetService<IHttpClient>(&game->http);
  } else {
    if (options_.server.starts_with("http://") && !IsPlainLoopbackUrl(options_.server)) {
      err_ << "--server: plain http:// is only for a server on this machine: " << options_.server << "\n";
      return kBadScenario;
    }
    CurlHttpSettings settings;
    settings.caFile = options_.caFile.string();
    settings.allowPlainHttp = IsPlainLoopbackUrl(options_.server);
    game->network = std::make_unique<CurlHttpClient>(engine, settings);
    engine.SetService<IHttpClient>(game->network.get());
    // Despite its name this field receives the whole base URL, scheme and path included.
    game->services->process.SERVER_IP = options_.server;
  }
  engine.SetService<DumpRegistry>(&game->dump);
  // Only the pointer moves, so the local engine reference stays valid. The runner's accessors
  // already work while the scene is being installed.
  game_ = std::move(game);
  definition->install(engine);
  return kOk;
}

SecureStore& ScenarioRunner::secure() {
  return *game_->services->secure;
}

PlainStore& ScenarioRunner::plain() {
  return *game_->services->plain;
}

// Moves the game on by the fixed time step from the options, not by the clock, so a scenario does
// not depend on the machine's speed.
void ScenarioRunner::StepFrame() {
  game_->engine->Step(options_.dt);
}

bool ScenarioRunner::ended() const {
  return game_->engine->QuitRequested();
}

// Start may also have been called beforehand. A second Run goes on with the same game.
int ScenarioRunner::Run(std::istream& script) {
  if (!game_) {
    if (const int code = Start(); code != kOk)
      return code;
  }
  return script_.Run(script);
}

}  // namespace quenvale::headless
