#pragma once
// Component readers for scene and prefab data. A reader adds its component to an object and
// reads the component's members from the data the way JSON records read (Json.h): a missing
// member keeps the component's default, a member of the wrong type keeps it too and logs an
// error. Members that are handles (Handle<GameObject>, Handle<Transform>, Handle<SomeComponent>,
// or lists of them) are read as paths to other objects of the same file and set once the whole
// file is built; a path that leads nowhere is an error line and leaves the handle empty (in a
// list the entry stays, empty, so indexes hold).
//
//   struct CQueue : Component { float arraiveDistanceRange = 0.2f; std::vector<Handle<Transform>> places; };
//   DH_SCENE_FIELDS(CQueue, arraiveDistanceRange, places)
//   SceneComponents::Register<CQueue>("CQueue");
//
//   { "type": "CQueue", "arraiveDistanceRange": 0.3, "places": ["Queue/0", "Queue/1"] }
//
// A component that keeps its data in a record member can take the record straight from the
// data: SceneComponents::RegisterRecord<PostMarker>("PostMarker", &PostMarker::data).
// DH_SCENE_FIELDS also gives RemapSceneFields, for a component's OnCloned: copies of a tree then
// point at their own objects, as built ones do:
//   void OnCloned(const CloneMap& map) override { RemapSceneFields(map, *this); }
// Every component also takes "enabled": false. Readers are registered by the code that owns the
// component type (the engine registers its own: colliders, navigation, animator, timeline).
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/JsonMath.h"
#include "engine/Object.h"

namespace driftholm::engine {

class SceneReadContext;

using ComponentReader = std::function<Component*(GameObject& object, const Json& fields, SceneReadContext& ctx)>;

namespace scene_detail {
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsHandleVector : std::false_type {};
template <class T>
struct IsHandleVector<std::vector<Handle<T>>> : std::true_type {};

template <class T>
void Remap(const CloneMap& map, T& field) {
  if constexpr (IsHandle<T>::value) {
    field = map.Remap(field);
  } else if constexpr (IsHandleVector<T>::value) {
    for (auto& h : field) h = map.Remap(h);
  }
}
}  // namespace scene_detail

// The handle members listed in DH_SCENE_FIELDS follow a copy of the tree.
template <class T>
void RemapSceneFields(const CloneMap& map, T& component) {
  dh_remap_scene_fields(map, component);
}

class SceneReadContext {
 public:
  // Where in the data the reader is, for error lines ("World.json: Kitchen/Queue, CQueue").
  const std::string& where() const { return where_; }
  void Error(std::string_view line) const;

  template <class T>
  void Read(const Json& j, const char* name, T& field) {
    if constexpr (scene_detail::IsHandle<T>::value) {
      ReadHandle(j, name, field);
    } else if constexpr (scene_detail::IsHandleVector<T>::value) {
      ReadHandleList(j, name, field);
    } else {
      json_detail::ReadMember(j, name, field);
    }
  }

  // A reference read by hand: `set` gets the object at `path` once the file is built, or is not
  // called (and an error is logged) when there is none.
  void Refer(std::string path, std::function<void(GameObject*)> set);
  // Reads a member that holds a path into `set`; a missing or null member refers to nothing.
  void ReferMember(const Json& j, const char* name, std::function<void(GameObject*)> set);

 private:
  friend class SceneBuilder;
  template <class T>
  static void Assign(GameObject* g, Handle<T>& field, const SceneReadContext& ctx, const std::string& path) {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
      field = Handle<T>(g);
    } else {
      static_assert(std::is_base_of_v<Component, T>, "a scene reference is to an object or a component");
      T* c = nullptr;
      if constexpr (std::is_same_v<T, Transform>) {
        c = g->transform();
      } else if constexpr (std::is_base_of_v<Transform, T>) {
        c = dynamic_cast<T*>(g->transform());
      } else {
        c = g->GetComponent<T>();
      }
      if (!c) {
        ctx.Error("'" + path + "' has no component of the type this reference needs");
        return;
      }
      field = Handle<T>(c);
    }
  }

  template <class T>
  void ReadHandle(const Json& j, const char* name, Handle<T>& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) {
      Error(std::string("member '") + name + "' should be a path to an object");
      return;
    }
    std::string path = it->get<std::string>();
    Handle<T>* target = &field;  // components do not move once added
    Refer(path, [target, this, path](GameObject* g) { Assign(g, *target, *this, path); });
  }

  template <class T>
  void ReadHandleList(const Json& j, const char* name, std::vector<Handle<T>>& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) {
      Error(std::string("member '") + name + "' should be a list of paths");
      return;
    }
    field.assign(it->size(), Handle<T>());
    std::vector<Handle<T>>* list = &field;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& item = (*it)[i];
      if (item.is_null()) continue;
      if (!item.is_string()) {
        Error(std::string("entry ") + std::to_string(i) + " of '" + name + "' should be a path to an object");
        continue;
      }
      std::string path = item.get<std::string>();
      Refer(path, [list, i, this, path](GameObject* g) {
        if (i < list->size()) Assign(g, (*list)[i], *this, path);
      });
    }
  }

  struct Pending {
    std::string path;
    std::string where;
    std::function<void(GameObject*)> set;
  };
  std::string what_;
  std::string where_;
  std::vector<Pending> pending_;
  mutable int errors_ = 0;
};

class SceneComponents {
 public:
  // Process-wide; a second registration of a type replaces the first.
  static void Register(const std::string& type, ComponentReader reader);
  template <class T>
  static void Register(const std::string& type) {
    Register(type, [](GameObject& o, const Json& j, SceneReadContext& ctx) -> Component* {
      T* c = o.AddComponent<T>();
      dh_read_scene_fields(ctx, j, *c);
      return c;
    });
  }
  // The component's `member` record is read from the component's data over its defaults.
  template <class T, class R>
  static void RegisterRecord(const std::string& type, R T::*member) {
    Register(type, [member](GameObject& o, const Json& j, SceneReadContext& ctx) -> Component* {
      T* c = o.AddComponent<T>();
      try {
        from_json(j, c->*member);
      } catch (const std::exception& ex) {
        ctx.Error(std::string("could not be read: ") + ex.what());
      }
      return c;
    });
  }
  static void Unregister(const std::string& type);
  static const ComponentReader* Find(std::string_view type);
};

}  // namespace driftholm::engine

#define DH_SCENE_DETAIL_READ(field) ctx.Read(j, #field, r.field);
#define DH_SCENE_DETAIL_REMAP(field) ::driftholm::engine::scene_detail::Remap(map, r.field);

// Use in the namespace of Type.
#define DH_SCENE_FIELDS(Type, ...)                                                                        \
  inline void dh_read_scene_fields(::driftholm::engine::SceneReadContext& ctx, const nlohmann::json& j, \
                                   Type& r) {                                                           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DH_SCENE_DETAIL_READ, __VA_ARGS__))                        \
  }                                                                                                     \
  inline void dh_remap_scene_fields(const ::driftholm::engine::CloneMap& map, Type& r) {                \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DH_SCENE_DETAIL_REMAP, __VA_ARGS__))                       \
  }
