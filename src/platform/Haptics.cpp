/*
 * Counts each haptic request in slot 0 for Selection or slot 1 for anything else, and logs it; the
 * registered reset zeroes both, so counts do not carry over between resets.
 */
#include "platform/Haptics.h"

#include "engine/Log.h"
#include "engine/StaticState.h"

namespace driftholm::platform {

namespace {
int counts[2] = {0, 0};
[[maybe_unused]] const bool kHapticsReset = engine::StaticState::Register("Haptics", [] { Haptics::Reset(); });
}

void Haptics::Play(HapticEffect effect) {
  ++counts[effect == HapticEffect::Selection ? 0 : 1];
  engine::Log::Debug(effect == HapticEffect::Selection ? "haptics: selection tick" : "haptics: success pulse");
}

int Haptics::Count(HapticEffect effect) { return counts[effect == HapticEffect::Selection ? 0 : 1]; }

void Haptics::Reset() { counts[0] = counts[1] = 0; }

}  // namespace driftholm::platform
