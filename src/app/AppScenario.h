#pragma once

#include <iosfwd>
#include <string>

namespace quenvale {

class Engine;
class PlainStore;
class SdlApp;
class SecureStore;

// Drives the window with a scenario, in the headless driver's language, one command per line ('#' starts
// a comment line): wait SECONDS, frames N, down X Y [FINGER], move X Y [FINGER], up [FINGER], tap X Y,
// press NAME, pause, resume [SECONDS], set secure|plain KEY int|string VALUE, type TEXT,
// key backspace|enter|escape|back, dump [NAME...], quit; and, for the window, screenshot PATH (the frame
// as drawn, as a PNG). Positions are the engine's screen pixels (origin bottom-left), so they depend on
// the window's size. Every frame is a frame of the window, of 1/60 s, drawn and presented.
class AppScenario {
 public:
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;       // a command could not be carried out
  static constexpr int kBadScenario = 2;  // unknown command or argument
  static constexpr float kFrameTime = 1.0f / 60.0f;

  AppScenario(SdlApp& app, Engine& engine, PlainStore& plain, SecureStore& secure, std::ostream& out,
              std::ostream& err)
      : app_(app), engine_(engine), plain_(plain), secure_(secure), out_(out), err_(err) {}

  // Runs the script's lines until its end, quit, or the window closing; the exit code of the run.
  int Run(std::istream& script);

 private:
  int Execute(const std::string& line, int lineNumber, bool& ended);
  void Frames(long count);

  SdlApp& app_;
  Engine& engine_;
  PlainStore& plain_;
  SecureStore& secure_;
  std::ostream& out_;
  std::ostream& err_;
  bool paused_ = false;
};

}  // namespace quenvale
