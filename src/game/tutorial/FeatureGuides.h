#pragma once
// The two routines of the feature guides, for whoever runs them on a scheduler of its own (the
// controller starts them itself: NoviceGuidance::FunctionGuide and ExploreGuide).
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace driftholm {

class NoviceGuidance;

// The four chained guides, one after another; starts the exploration guide after its first wait.
engine::Routine FunctionGuideRoutine(engine::Handle<NoviceGuidance> guide);
// The exploration guide beside them.
engine::Routine ExploreGuideRoutine(engine::Handle<NoviceGuidance> guide);

}  // namespace driftholm
