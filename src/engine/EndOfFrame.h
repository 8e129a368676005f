#pragma once
// Work that many changes in one frame ask for (a label's text, a saved amount) done once, when
// the frame ends: after its end-of-frame routines and hooks, before the destroys it deferred and
// before its saved keys are committed, so what it writes still lands in that frame's commit.
#include <cstddef>
#include <functional>

namespace driftholm::engine {

// Queues `fn` for the end of the current frame; calls queued while the queue runs run in the
// same pass. Without a runtime `fn` runs at once. The caller guards against its own destruction
// (a weak handle) and does the pending work itself when it is destroyed first.
void AtEndOfFrame(std::function<void()> fn);
// Runs what is queued now (a quit does, so the save it flushes has it).
void RunEndOfFrameWork();
// Calls waiting for the frame's end.
std::size_t EndOfFrameWaiting();

}  // namespace driftholm::engine
