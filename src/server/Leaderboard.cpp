/*
 * Gives the process-wide round number its storage, starting at 0.
 */
#include "server/Leaderboard.h"

namespace quenvale {

int Leaderboard::LastEventCounterResponse = 0;

}  // namespace quenvale
