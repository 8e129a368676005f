#pragma once
// The timed work of a post, one framework for every production building: while someone uses the
// post its timer runs by the frame, the progress bar above it shows how far the cycle is, and a
// full cycle puts the timer back and hides the bar. What a cycle yields is the building's own.
#include "engine/Math.h"
#include "game/actors/CQueue.h"
#include "game/buildings/BuildingDelay.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm::post_work {

// The share of a cycle done; a cycle of no length is full at once.
inline float Fill(float time, float total) { return total > 0 ? time / total : 1.0f; }

// The post's bar above `anchor`, made on first use; null while the world has no scene canvas or
// there is nothing to stand above.
inline Bar* EnsureBar(PostSeat& post, engine::Vec3 offset, engine::Transform* anchor) {
  if (Bar* b = post.bar.get()) return b;
  SceneCanvas* canvas = Existing<SceneCanvas>();
  if (!canvas || !anchor) return nullptr;
  post.bar = engine::Handle<Bar>(canvas->GetBar(anchor, offset));
  return post.bar.get();
}
// The bar above the post's own place.
inline Bar* EnsureBar(PostSeat& post, engine::Vec3 offset) { return EnsureBar(post, offset, post.seat.get()); }

inline void ShowBar(PostSeat& post, float fill) {
  if (Bar* b = post.bar.get()) {
    b->SetBar(fill);
    b->Show();
  }
}

inline void HideBar(PostSeat& post) {
  if (Bar* b = post.bar.get()) b->Hide();
}

// One frame of a cycle of `total` seconds: the timer goes on by `step` and the bar shows how far.
// True once the cycle is full; the caller ends it (EndCycle) after what it does on the way.
inline bool Advance(PostSeat& post, float step, float total, engine::Vec3 offset, engine::Transform* anchor) {
  EnsureBar(post, offset, anchor);
  post.time += step;
  ShowBar(post, Fill(post.time, total));
  return post.time >= total;
}
inline bool Advance(PostSeat& post, float step, float total, engine::Vec3 offset) {
  return Advance(post, step, total, offset, post.seat.get());
}

// A full cycle: the timer starts again from 0 and the bar goes.
inline void EndCycle(PostSeat& post) {
  post.time = 0;
  HideBar(post);
}

// Advance and, when the cycle is full, end it: true on the frame a cycle completes.
inline bool Run(PostSeat& post, float step, float total, engine::Vec3 offset, engine::Transform* anchor) {
  if (!Advance(post, step, total, offset, anchor)) return false;
  EndCycle(post);
  return true;
}
inline bool Run(PostSeat& post, float step, float total, engine::Vec3 offset) {
  return Run(post, step, total, offset, post.seat.get());
}

// A user gone from the post: the place is free, the timer back at 0 and the bar hidden.
inline void Vacate(PostSeat& post) {
  post.Free();
  EndCycle(post);
}

}  // namespace driftholm::post_work
