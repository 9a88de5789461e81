#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

// The ranking screen: the players, the regions and the partner event's round.
class Leaderboard : public ComponentBase<Leaderboard> {
 public:
  // Round number of the last partner-event answer that announced a new round. It lives for the whole
  // process, so the event reset after the scene reload still finds it.
  static int LastEventCounterResponse;
};

}  // namespace quenvale
