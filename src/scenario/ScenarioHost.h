#pragma once

#include <string>
#include <string_view>

namespace quenvale {
class Engine;
class PlainStore;
class SecureStore;
}  // namespace quenvale

namespace quenvale::scenario {

// What a scenario drives: a game that runs one frame at a time. The headless driver and the window are
// hosts; the language and its commands are the same for both (a host may add commands of its own, given to
// its ScenarioScript).
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;

  virtual Engine& engine() = 0;
  virtual SecureStore& secure() = 0;
  virtual PlainStore& plain() = 0;
  // The frame time of every frame.
  virtual float frameTime() const = 0;
  // Runs one frame of frameTime(). Not called once ended().
  virtual void StepFrame() = 0;
  // The game is over (it asked to quit, or its window closed): no more frames run, the run stops.
  virtual bool ended() const = 0;
  // What the run reports on stderr when it stops because the game ended.
  virtual std::string_view endedMessage() const = 0;
  // The host has a pointer (a mouse) that goes where the scenario's fingers go down or move.
  virtual bool pointerFollowsFingers() const { return false; }
};

}  // namespace quenvale::scenario
