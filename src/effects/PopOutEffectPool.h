#pragma once

#include "effects/PopOutEffect.h"
#include "effects/SimplePool.h"

namespace quenvale {

// The feathers of taps and rewards; a feather is free while inactive.
class PopOutEffectPool : public SimplePool<PopOutEffect> {};

}  // namespace quenvale
