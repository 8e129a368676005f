/*
 * Builds the timeline of a sequence before it starts. Append, Join and Insert each choose a start
 * time and leave the checks, the adoption of the child and the sorted placement to Add. Append
 * reads the length reached so far and Join the start of the last tween, so the order of calls
 * shapes the result. A refused call changes nothing and returns the sequence, so a chain goes on.
 */
#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/TweenCore.h"

namespace driftholm::engine {

using detail::Active;
using detail::SequenceCore;
using detail::ValidTime;

// ---------------------------------------------------------------- sequences

detail::SequenceCore* Sequence::sequence() const {
  auto c = core();
  return c && c->IsSequence() ? static_cast<detail::SequenceCore*>(c.get()) : nullptr;
}

Sequence& Sequence::Add(double atTime, const Tween& tween, const char* what) {
  // Holds the sequence alive, since the raw pointer from sequence() owns nothing.
  auto keep = core();
  SequenceCore* s = sequence();
  if (!s || s->killed) return *this;
  if (s->started || s->parent) {
    Log::Error(std::string("a sequence that has started or sits in another one cannot ") + what);
    return *this;
  }
  auto c = tween.core();
  if (!Active(c.get())) {
    Log::Error(std::string("an ended or empty tween cannot be ") + what + "ed to a sequence");
    return *this;
  }
  if (c.get() == s || c->started || c->parent) {
    Log::Error(std::string("a tween that has started or already sits in a sequence cannot be ") + what + "ed");
    return *this;
  }
  // Must precede FullTime() below, which would be infinite for an endless child with a length and
  // make the sequence endless too.
  if (c->loops < 0) {
    Log::Error("a tween looping for ever runs once inside a sequence");
    c->loops = 1;
  }
  c->parent = s;
  ++detail::g_tweensLeft;  // it leaves the manager's top level
  c->paused = false;
  atTime = std::max(0.0, atTime);
  // upper_bound places the item after others at the same time, so ties run in the order added.
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), atTime,
                              [](double t, const detail::SequenceItem& item) { return t < item.at; });
  s->items.insert(pos, detail::SequenceItem{atTime, c, nullptr});
  s->lastAt = atTime;
  // A child at 0.5 with delay 0.25 and duration 1 ends at 1.75; a sequence already 2 long stays 2.
  s->duration = std::max(s->duration, atTime + c->FullTime());
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  SequenceCore* s = sequence();
  return s ? Add(s->duration, tween, "append") : *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  SequenceCore* s = sequence();
  // Intervals and callbacks leave lastAt alone, so a Join after them still starts with the last
  // tween.
  return s ? Add(s->lastAt, tween, "join") : *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  return Add(ValidTime(atTime), tween, "insert");
}

Sequence& Sequence::AppendInterval(float seconds) {
  SequenceCore* s = sequence();
  if (!s || s->killed) return *this;
  if (s->started || s->parent) {
    Log::Error("a sequence that has started or sits in another one cannot grow");
    return *this;
  }
  s->duration += ValidTime(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  SequenceCore* s = sequence();
  if (!s || s->killed) return *this;
  // Render treats an item without a callback as a tween and would dereference its null pointer.
  if (!fn) {
    Log::Error("an empty callback was appended to a sequence; it is left out");
    return *this;
  }
  if (s->started || s->parent) {
    Log::Error("a sequence that has started or sits in another one cannot grow");
    return *this;
  }
  auto pos = std::upper_bound(s->items.begin(), s->items.end(), s->duration,
                              [](double t, const detail::SequenceItem& item) { return t < item.at; });
  s->items.insert(pos, detail::SequenceItem{s->duration, nullptr, std::move(fn)});
  return *this;
}

}  // namespace driftholm::engine
