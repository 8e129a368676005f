#pragma once
// How many object trees have been destroyed since the program started. A holder of handles to
// objects it does not own can tell from it whether any of them may have gone since it last looked,
// instead of looking at every handle every frame.
#include <cstdint>

namespace driftholm::engine {

std::uint64_t DestroyedTreeCount();

}  // namespace driftholm::engine
