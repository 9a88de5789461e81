#pragma once

#include <iosfwd>
#include <string>

namespace quenvale::scenario {

class ScenarioHost;
struct ScenarioLine;

// The scenario language: one command per line, '#' starts a comment line.
//
//   wait SECONDS                 frames until SECONDS of frame time have passed (0 to 86400)
//   frames N                     N frames (0 to 5184000, a day at 60 per second)
//                                (while paused, wait and frames run no frames: only the wall clock moves
//                                on, as for an app in the background)
//   down X Y [FINGER]            a finger goes down at screen pixel (X, Y), origin bottom-left
//                                (finger 0 unless named)
//   move X Y [FINGER]            it moves there
//   up [FINGER]                  it goes up
//   tap X Y                      down, one frame, up, one frame
//   press NAME                   clicks the active button of that object name
//   shop INDEX                   does what shop row INDEX's button does (items 0 to 40, skins 10000 +
//                                skin), the panel open or not
//   pause                        the app goes to the background
//   resume [SECONDS]             the wall clock jumps SECONDS ahead, then the app comes back
//   set secure|plain KEY int|string VALUE
//                                writes a store key (a string value is the rest of the line)
//   type TEXT                    types TEXT (the rest of the line) in the next frame
//   key backspace|enter|escape|back
//                                presses a key in the next frame
//   export [FILE]                exports the whole save as the settings screen's button does: the text
//                                goes to FILE (or a new dated file in the data folder) and the clipboard
//   import FILE                  reads FILE as a save text and opens the import popup with what it would
//                                restore, as the import button does with the clipboard; a refused text
//                                shows its line. press IMPORT_REPLACE or IMPORT_CANCEL answers the popup
//   dump [NAME...]               prints one JSON line: frame, time, the texts of named active Text
//                                objects, the activity of the NAMEd objects, and what the scene contributes
//   video reward-first|close-first|close-early|fail|unavailable
//                                how the next rewarded videos end: watched with the reward event first
//                                or the closed event first, closed early by the player (no reward), a
//                                failed show; or no video available (the other modes make one available)
//   settle [SECONDS]             frames until no request to the server is in flight (retries included),
//                                for at most SECONDS of real time (10 unless given); fails when requests
//                                are still in flight then
//   answer uploadsave|getbalance TEXT
//                                hands TEXT (the rest of the line) to the answer handler of that request
//                                type, as if the server had answered it
//   drop [x3|bonus]              the drop timer runs out: the next frame's drop event lets a drop fall
//                                or not, as its rules say; with a kind, that drop starts to fall now
//   quit                         ends the run
//
// Fed input takes effect in the next frame. A host may add commands of its own. The run also ends when
// the game does (it asks to quit, or its window closes).
class ScenarioScript {
 public:
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;       // the game could not be set up, or a command could not be done
  static constexpr int kBadScenario = 2;  // unknown command or argument, unknown scene
  // The most one `wait` or `frames` line may run: a day of play, in seconds and in frames at 60 per second.
  // Beyond that a value is a typo or an overflow, and would hang the run.
  static constexpr double kMaxWaitSeconds = 86400.0;
  static constexpr long kMaxFrames = 86400L * 60L;
  static constexpr double kDefaultSettleSeconds = 10.0;
  static constexpr double kMaxSettleSeconds = 600.0;

  // The host and streams outlive the script.
  ScenarioScript(ScenarioHost& host, std::ostream& out, std::ostream& err)
      : host_(host), out_(out), err_(err) {}

  // Runs the script's lines until their end, quit, a failing line, or the game ending; the exit code of
  // the run. The app stays paused or not across runs.
  int Run(std::istream& script);

 private:
  // One command; kOk to go on, or the code to end the run with. ended is set by quit.
  int Execute(const ScenarioLine& line, int lineNumber, bool& ended);
  // Runs count frames; in the background only the wall clock moves on by as much.
  void Frames(long count);
  // Runs frames until no request is in flight or seconds of real time have passed; why it failed, or "".
  std::string Settle(double seconds);

  ScenarioHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  bool paused_ = false;  // the scenario sent the app to the background
};

}  // namespace quenvale::scenario
