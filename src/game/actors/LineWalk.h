#pragma once
// Lining survivors up at a post, the same for every building: the walk to a line,
// the walk along it (the corner path the line gives, followed while the survivor lives) and who
// stands on a place.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"

namespace driftholm {

// The move a line gives a survivor it takes in.
inline QueueMove WalkWith(Character* c) {
  engine::Handle<Character> h(c);
  return QueueMove(
      [h](const std::vector<engine::Vec3>& points) {
        if (Character* who = h.get()) who->LineMove(points);
      },
      nullptr);
}

// Where a survivor heads for a line: its first free place, else its back.
inline engine::Transform* LineEntry(CQueue& line) {
  engine::Transform* end = line.GetFistNullSeat();
  return end ? end : line.GetLastPos();
}

// The survivor drops what it does and walks to `to`; arrived, it joins the line, if both are
// still there.
inline void WalkIntoLine(Character* c, CQueue* line, engine::Vec3 to) {
  engine::Handle<Character> h(c);
  engine::Handle<CQueue> q(line);
  c->Clean();
  c->NavMove(to, [h, q] {
    if (Character* who = h.get(); who && q) q->Enqueue(who->transform(), WalkWith(who));
  });
}

// The survivor standing on a place, or on the end of a handle.
inline Character* CharacterOf(const engine::Handle<engine::Transform>& t) {
  return t ? t->gameObject()->GetComponent<Character>() : nullptr;
}
inline Character* UserOf(const QueueSeat& s) { return CharacterOf(s.user); }

}  // namespace driftholm
