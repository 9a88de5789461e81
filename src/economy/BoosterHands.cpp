// Many helper hands at once, as a start with a high stored level adds them.

#include "core/GameManager.h"

namespace quenvale {

void GameManager::AddBoosterHands(const BigRational& count) {
  BigRational left = count;
  for (; left > 0 && handClickerCount < BigRational(MAX_HAND_OBJECTS); left -= 1)
    AddBoosterHand();
  if (!(left > 0))
    return;
  // Past the drawn hands a hand is only a number: the count jumps, and the ring and spawn angle move on as
  // AddBoosterHand would have moved them one hand at a time, so the work never grows with the count.
  const mpz_class before = handClickerCount.Numerator();
  const mpz_class after = before + left.Numerator() / left.Denominator();
  const mpz_class ring(HANDS_PER_RING);
  // Rings start at each multiple of the ring size m with before <= m < after (m > 0, as before >= 432).
  const mpz_class ringsStarted = (after - 1) / ring - (before - 1) / ring;
  if (ringsStarted > 0) {
    const mpz_class lastStart = (after - 1) / ring * ring;
    lastHandBoosterLayer += static_cast<int>(ringsStarted.get_si());
    lastHandBoosterSpawnAngle = -4.0f * static_cast<float>(lastHandBoosterLayer - 1) +
                                10.0f * static_cast<float>(mpz_class(after - lastStart).get_si());
  } else {
    lastHandBoosterSpawnAngle += 10.0f * static_cast<float>(mpz_class(after - before).get_si());
  }
  handClickerCount = BigRational(after);
}

}  // namespace quenvale
