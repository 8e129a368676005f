// The transform and rectangle shortcuts: each is a getter and a setter on the transform, which
// is the tween's target.
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tween.h"

namespace driftholm::engine {

namespace {
// Takes a void pointer because only null matters, which lets both transform types share it. `what`
// opens the logged sentence, so it is passed as a phrase with its article.
bool CheckTarget(const void* t, const char* what) {
  if (t) return true;
  Log::Error(std::string(what) + " was asked for on no transform; nothing moves");
  return false;
}
}  // namespace

// The shortcuts capture the raw transform: a tween touches it only while its anchor is alive.
Tween Tween::DOMove(Transform* t, Vec3 endValue, float duration) {
  // The empty handle returned here ignores calls, so options chained onto a refused shortcut do
  // nothing.
  if (!CheckTarget(t, "a move")) return {};
  return To<Vec3>(t, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, endValue, duration);
}

Tween Tween::DOLocalMove(Transform* t, Vec3 endValue, float duration) {
  if (!CheckTarget(t, "a local move")) return {};
  return To<Vec3>(t, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, endValue,
                  duration);
}

Tween Tween::DOLocalMoveX(Transform* t, float endValue, float duration) {
  if (!CheckTarget(t, "a local move")) return {};
  return To<float>(
      t, [t] { return t->localPosition().x; },
      [t](float x) {
        // Reads the position afresh at each write and replaces x alone: at (1, 2, 3), an x of 5
        // writes (5, 2, 3). An X and a Y tween can therefore run together on one transform; a
        // position captured at creation would undo the other's movement.
        Vec3 p = t->localPosition();
        t->SetLocalPosition({x, p.y, p.z});
      },
      endValue, duration);
}

Tween Tween::DOLocalMoveY(Transform* t, float endValue, float duration) {
  if (!CheckTarget(t, "a local move")) return {};
  return To<float>(
      t, [t] { return t->localPosition().y; },
      [t](float y) {
        // The counterpart of the x setter: x and z are taken from the transform at the moment of
        // writing, so changes made to them during the tween survive.
        Vec3 p = t->localPosition();
        t->SetLocalPosition({p.x, y, p.z});
      },
      endValue, duration);
}

Tween Tween::DOLocalRotate(Transform* t, Vec3 endEuler, float duration) {
  if (!CheckTarget(t, "a rotation")) return {};
  // The angles become a quaternion once, at creation, so the tween runs between two orientations
  // and not through the angles. An end a full turn away is the same orientation and gives no spin.
  return To<Quat>(t, [t] { return t->localRotation(); }, [t](Quat q) { t->SetLocalRotation(q); },
                  Quat::Euler(endEuler), duration);
}

Tween Tween::DORotate(Transform* t, Quat endValue, float duration) {
  if (!CheckTarget(t, "a rotation")) return {};
  return To<Quat>(t, [t] { return t->rotation(); }, [t](Quat q) { t->SetRotation(q); }, endValue, duration);
}

Tween Tween::DOScale(Transform* t, Vec3 endValue, float duration) {
  if (!CheckTarget(t, "a scale")) return {};
  return To<Vec3>(t, [t] { return t->localScale(); }, [t](Vec3 s) { t->SetLocalScale(s); }, endValue, duration);
}

Tween Tween::DOScale(Transform* t, float endValue, float duration) {
  // The null check is left to the Vec3 overload. Each axis starts from its own current scale, so
  // an uneven scale becomes even only at the end value.
  return DOScale(t, Vec3{endValue, endValue, endValue}, duration);
}

Tween Tween::DOAnchorPos(RectTransform* t, Vec2 endValue, float duration) {
  if (!CheckTarget(t, "an anchored move")) return {};
  return To<Vec2>(t, [t] { return t->anchoredPosition(); }, [t](Vec2 p) { t->SetAnchoredPosition(p); }, endValue,
                  duration);
}

Tween Tween::DOAnchorPosX(RectTransform* t, float endValue, float duration) {
  if (!CheckTarget(t, "an anchored move")) return {};
  // As with the local moves, the setter rereads the other coordinate each time, so this can run
  // beside DOAnchorPosY without either holding the other back.
  return To<float>(
      t, [t] { return t->anchoredPosition().x; },
      [t](float x) { t->SetAnchoredPosition({x, t->anchoredPosition().y}); }, endValue, duration);
}

Tween Tween::DOAnchorPosY(RectTransform* t, float endValue, float duration) {
  if (!CheckTarget(t, "an anchored move")) return {};
  return To<float>(
      t, [t] { return t->anchoredPosition().y; },
      [t](float y) { t->SetAnchoredPosition({t->anchoredPosition().x, y}); }, endValue, duration);
}

Tween Tween::DOSizeDelta(RectTransform* t, Vec2 endValue, float duration) {
  if (!CheckTarget(t, "a resize")) return {};
  return To<Vec2>(t, [t] { return t->sizeDelta(); }, [t](Vec2 s) { t->SetSizeDelta(s); }, endValue, duration);
}

Tween Tween::DOHeight(RectTransform* t, float endValue, float duration) {
  if (!CheckTarget(t, "a resize")) return {};
  // The start comes from size() and not from sizeDelta(), so endValue is a height as size()
  // reports it, while DOSizeDelta works on the delta itself. Writing goes through SetHeight, which
  // needs just the one number.
  return To<float>(t, [t] { return t->size().y; }, [t](float h) { t->SetHeight(h); }, endValue, duration);
}

}  // namespace driftholm::engine
