#pragma once
// Services whose own subsystem has not landed yet answer through thin stand-ins. Each call they
// take is written to the log at debug level as "stand-in: <Type>.<Operation>", so the start-up
// order can be followed and tested.
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace driftholm {

inline void StandInCall(std::string_view what) {
  engine::Log::Debug([what] { return std::string("stand-in: ") + std::string(what); });
}

}  // namespace driftholm
