#pragma once
// Base of every manager: one instance per type, found in the loaded scenes or created on demand,
// living as long as its scene object.
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/TypeName.h"

namespace driftholm {

template <class T>
class SingleInstance : public engine::Component {
 public:
  static T* Instance() {
    if (T* cached = instance_.get()) return cached;
    auto* rt = engine::Runtime::TryCurrent();
    if (!rt) {
      engine::Log::Error("没有运行项目就生成单例");
      return nullptr;
    }
    if (T* found = rt->FindObjectOfType<T>()) {
      instance_ = engine::Handle<T>(found);
      return found;
    }
    auto* go = engine::GameObject::Create("Singleton of " + SimpleTypeName<T>());
    // Cache before the creation step returns so a manager that reaches itself there finds itself.
    T* made = go->template AddComponent<T>();
    instance_ = engine::Handle<T>(made);
    return made;
  }
  // True when no live instance is cached; never searches or creates.
  static bool IsNull() { return !instance_; }
  virtual void Init() {}

 private:
  inline static engine::Handle<T> instance_;
};

}  // namespace driftholm
