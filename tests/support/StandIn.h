#pragma once
// A test's record of a call: written to the log at debug level as "stand-in: <what>", where the
// fixture's StandInCalls() reads the calls back in order.
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace driftholm {

inline void StandInCall(std::string_view what) {
  engine::Log::Debug([what] { return std::string("stand-in: ") + std::string(what); });
}

}  // namespace driftholm
