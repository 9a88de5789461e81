#pragma once

#include <iosfwd>
#include <string>

#include "scenario/ScenarioCommand.h"

namespace quenvale::scenario {

// A line that runs one of the built-in commands: the call, with the script's own state and output. Each
// handler carries out its command (see BuiltInCommands() for the table that names them).
class BuiltInCall : public CommandCall {
 public:
  // paused is the script's: whether the scenario sent the app to the background; quit sets ended.
  BuiltInCall(ScenarioHost& host, const ScenarioLine& line, int lineNumber, std::ostream& out,
              std::ostream& err, bool& paused, bool& ended)
      : CommandCall(host, line, lineNumber, err), out_(out), paused_(paused), ended_(ended) {}

  int OnWait();
  int OnFrames();
  int OnFinger();  // down and move
  int OnUp();
  int OnTap();
  int OnPress();
  int OnShop();
  int OnPause();
  int OnResume();
  int OnSet();
  int OnType();
  int OnKey();
  int OnDump();
  int OnExport();
  int OnImport();
  int OnVideo();
  int OnSettle();
  int OnAnswer();
  int OnDrop();
  int OnQuit();

 private:
  // Runs count frames; in the background only the wall clock moves on by as much.
  void Frames(long count);
  // Runs frames until no request is in flight or seconds of real time have passed; why it failed, or "".
  std::string Settle(double seconds);

  std::ostream& out_;
  bool& paused_;
  bool& ended_;
};

}  // namespace quenvale::scenario
