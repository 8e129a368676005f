/*
 * Turns parsed JSON into trees of game objects with components. A load takes the document from a
 * cache keyed by path, and a SceneBuilder walks it depth first, creating objects, setting their
 * transforms and running the registered reader for a component entry. Readers queue references in
 * the shared read context instead of following them, since the target may not be built yet. When
 * the tree stands, the queue is resolved by path, and only then do the roots get their active
 * flags. The reader table and the file cache are process-wide.
 */
#include "engine/scene/SceneLoader.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/JsonMath.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm::engine {

void RegisterEngineSceneReaders();  // EngineSceneReaders.cpp

namespace {
std::map<std::string, ComponentReader, std::less<>>& Readers() {
  static std::map<std::string, ComponentReader, std::less<>> readers;
  static bool engine = false;
  // The flag goes up before the call because a registration made inside it comes back through this
  // function; set afterwards, it would recurse without end.
  if (!engine) {
    engine = true;
    RegisterEngineSceneReaders();
  }
  return readers;
}

std::map<std::string, std::shared_ptr<const Json>, std::less<>>& Files() {
  static std::map<std::string, std::shared_ptr<const Json>, std::less<>> files;
  return files;
}

// Failures are not cached, so a missing or unparsable file is tried again on the next call. The
// returned pointer shares ownership, so a document stays alive for its build even if the cache is
// cleared meanwhile.
std::shared_ptr<const Json> ReadFile(std::string_view path) {
  auto& files = Files();
  if (auto it = files.find(path); it != files.end()) return it->second;
  auto text = Resources::LoadText(path);
  if (!text) {
    Log::Error("no scene data '" + std::string(path) + "'");
    return nullptr;
  }
  auto j = ParseJson(*text, path);
  if (!j) return nullptr;
  auto shared = std::make_shared<const Json>(std::move(*j));
  files.emplace(std::string(path), shared);
  return shared;
}

// Defaults for members that "rect" leaves out: a 100 by 100 rectangle centred on its parent's
// middle.
struct RectData {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};
};
DH_JSON_RECORD(RectData, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition)

std::string PathOf(const GameObject* o, const GameObject* top) {
  std::string path = o->name();
  while (o != top && o->transform()->parent()) {
    o = o->transform()->parent()->gameObject();
    path = o->name() + "/" + path;
  }
  return path;
}
}  // namespace

// ---------------------------------------------------------------- readers

void SceneComponents::Register(const std::string& type, ComponentReader reader) {
  // An empty function would throw when called, so registering one removes the type instead.
  if (!reader) {
    Readers().erase(type);
    return;
  }
  Readers()[type] = std::move(reader);
}

void SceneComponents::Unregister(const std::string& type) { Readers().erase(type); }

// The pointer leads into the map's own node: other registrations leave it valid, but removing this
// type does not.
const ComponentReader* SceneComponents::Find(std::string_view type) {
  auto& readers = Readers();
  auto it = readers.find(type);
  return it == readers.end() ? nullptr : &it->second;
}

void SceneReadContext::Error(std::string_view line) const {
  ++errors_;
  Log::Error(what_ + ": " + where_ + ": " + std::string(line));
}

void SceneReadContext::Refer(std::string path, std::function<void(GameObject*)> set) {
  // The current place is stored with the request, because where_ will have moved on by the time
  // the reference is resolved.
  pending_.push_back(Pending{std::move(path), where_, std::move(set)});
}

void SceneReadContext::ReferMember(const Json& j, const char* name, std::function<void(GameObject*)> set) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_string()) {
    Error(std::string("member '") + name + "' should be a path to an object");
    return;
  }
  Refer(it->get<std::string>(), std::move(set));
}

// ---------------------------------------------------------------- building

// Not in an anonymous namespace: the read context lets it in by name.
class SceneBuilder {
 public:
  explicit SceneBuilder(std::string_view what) { ctx_.what_ = std::string(what); }

  // Makes the object and its subtree; `parent` null only for a root, which is made inactive.
  GameObject* Make(const Json& j, Transform* parent, int depth, bool& activeFlag) {
    ctx_.where_ = parent ? PathOf(parent->gameObject(), top_) + "/(child)" : "(root)";
    std::string name = "GameObject";
    bool ui = false;
    ReadPlain(j, "name", name);
    ReadPlain(j, "ui", ui);
    GameObject* o = GameObject::Create(name, ui);
    if (!parent) {
      // Switched off before any component is added, so the subtree below stays inactive in the
      // hierarchy while it is being filled.
      o->SetActive(false);
      top_ = o;
    } else {
      o->transform()->SetParent(parent, false);
    }
    ctx_.where_ = PathOf(o, top_);

    Transform* t = o->transform();
    Vec3 position{}, rotation{}, scale{1, 1, 1};
    ReadPlain(j, "position", position);
    ReadPlain(j, "rotation", rotation);
    // A single number means uniform scale: 2 becomes {2, 2, 2}. Other values go through the vector
    // reader, which keeps {1, 1, 1} on failure.
    if (auto s = j.find("scale"); s != j.end() && s->is_number()) {
      float k = s->get<float>();
      scale = {k, k, k};
    } else {
      ReadPlain(j, "scale", scale);
    }
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(rotation);
    t->SetLocalScale(scale);
    if (auto r = j.find("rect"); r != j.end()) {
      if (RectTransform* rt = o->rectTransform()) {
        RectData rd;
        ReadPlain(j, "rect", rd);
        rt->SetAnchorMin(rd.anchorMin);
        rt->SetAnchorMax(rd.anchorMax);
        rt->SetPivot(rd.pivot);
        rt->SetSizeDelta(rd.sizeDelta);
        rt->SetAnchoredPosition(rd.anchoredPosition);
      } else {
        ctx_.Error("\"rect\" is for objects with \"ui\": true; ignored");
      }
    }
    std::string tag = o->tag();
    ReadPlain(j, "tag", tag);
    o->SetTag(tag);
    int layer = 0;
    ReadPlain(j, "layer", layer);
    // Layers run from 0 to 31; 32 or -1 is reported and replaced by 0.
    if (layer < 0 || layer > 31) {
      ctx_.Error("layer " + std::to_string(layer) + " is not 0..31; it stays on layer 0");
      layer = 0;
    }
    o->SetLayer(layer);
    activeFlag = true;
    ReadPlain(j, "active", activeFlag);
    // A child can take its flag at once, since the root above it is still off. The root's flag
    // goes back to the caller, to be applied after references are resolved.
    if (parent) o->SetActive(activeFlag);

    if (auto cs = j.find("components"); cs != j.end() && !cs->is_null()) {
      if (!cs->is_array()) {
        ctx_.Error("\"components\" is not a list; no components");
      } else {
        for (const Json& c : *cs) AddComponent(*o, c);
      }
    }

    if (auto ch = j.find("children"); ch != j.end() && !ch->is_null()) {
      if (!ch->is_array()) {
        ctx_.Error("\"children\" is not a list; no children");
      } else if (depth + 1 >= SceneLoader::kMaxDepth) {
        ctx_.Error("objects nest deeper than " + std::to_string(SceneLoader::kMaxDepth) + " levels; children left out");
      } else {
        for (const Json& c : *ch) {
          if (!c.is_object()) {
            // Components and earlier children have moved where_, so it is set back to this object
            // before reporting.
            ctx_.where_ = PathOf(o, top_);
            ctx_.Error("a child is not an object; left out");
            continue;
          }
          // Only receives the output; the nested call has already applied the child's flag.
          bool childActive = true;
          Make(c, t, depth + 1, childActive);
        }
      }
    }
    return o;
  }

  void AddComponent(GameObject& o, const Json& c) {
    ctx_.where_ = PathOf(&o, top_);
    if (!c.is_object()) {
      ctx_.Error("a component entry is not an object; skipped");
      return;
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) {
      ctx_.Error("a component names no type; skipped");
      return;
    }
    const std::string typeName = type->get<std::string>();
    ctx_.where_ += ", " + typeName;
    const ComponentReader* reader = SceneComponents::Find(typeName);
    if (!reader) {
      ctx_.Error("unknown component type '" + typeName + "'; skipped");
      return;
    }
    Component* made = nullptr;
    // A throwing reader costs only its own entry: the exception becomes an error line and the
    // build goes on with the next component.
    try {
      made = (*reader)(o, c, ctx_);
    } catch (const std::exception& ex) {
      ctx_.Error(std::string("its reader failed: ") + ex.what());
    }
    // Without a returned component there is nothing to apply "enabled" to.
    if (!made) return;
    bool enabled = true;
    ReadPlain(c, "enabled", enabled);
    if (!enabled) made->SetEnabled(false);
  }

  // References are resolved against the built roots.
  void Resolve(const std::vector<GameObject*>& roots, bool single) {
    for (auto& p : ctx_.pending_) {
      ctx_.where_ = p.where;
      GameObject* g = Find(roots, single, p.path);
      if (!g) {
        ctx_.Error("reference '" + p.path + "' leads to no object; left empty");
        continue;
      }
      p.set(g);
    }
    ctx_.pending_.clear();
  }

  SceneReadContext& ctx() { return ctx_; }

 private:
  template <class T>
  void ReadPlain(const Json& j, const char* name, T& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    try {
      // Reading into a copy keeps the field whole if conversion throws halfway. The copy starts
      // from the current value, so a record can keep defaults for members the data omits.
      T value = field;
      it->get_to(value);
      field = std::move(value);
    } catch (const std::exception& ex) {
      ctx_.Error(std::string("member '") + name + "' has the wrong type: " + ex.what());
    }
  }

  // With `single`, the whole path is looked up below the one root. Otherwise the first segment
  // picks the root: "Kitchen/Lv1Seat/Work" finds root "Kitchen", then "Lv1Seat/Work" below it. If
  // roots share a name, the first one decides, even when the rest of the path fails there.
  static GameObject* Find(const std::vector<GameObject*>& roots, bool single, std::string_view path) {
    if (single) {
      if (roots.empty()) return nullptr;
      if (path.empty() || path == ".") return roots.front();
      Transform* t = roots.front()->transform()->Find(path);
      return t ? t->gameObject() : nullptr;
    }
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots) {
      if (r->name() != head) continue;
      if (slash == std::string_view::npos) return r;
      Transform* t = r->transform()->Find(path.substr(slash + 1));
      return t ? t->gameObject() : nullptr;
    }
    return nullptr;
  }

  SceneReadContext ctx_;
  GameObject* top_ = nullptr;
};

GameObject* SceneLoader::Build(const Json& root, Transform* parent, std::string_view what) {
  if (!root.is_object()) {
    Log::Error(std::string(what) + ": the prefab is not an object; nothing is built");
    return nullptr;
  }
  SceneBuilder b(what);
  bool active = true;
  GameObject* o = b.Make(root, nullptr, 0, active);
  // Attached only now, because a null parent is what marks the root inside Make. It is still
  // inactive here.
  if (parent) o->transform()->SetParent(parent, false);
  b.Resolve({o}, true);
  o->SetActive(active);
  return o;
}

std::vector<GameObject*> SceneLoader::BuildAll(const Json& document, Transform* parent, std::string_view what) {
  std::vector<GameObject*> roots;
  const Json* list = nullptr;
  if (document.is_object()) {
    if (auto it = document.find("objects"); it != document.end() && it->is_array()) list = &*it;
  }
  if (!list) {
    Log::Error(std::string(what) + ": a scene needs \"objects\": [ ... ]; nothing is built");
    return roots;
  }
  // One builder serves the whole document, so its queue can hold references from one root to
  // another, including later ones.
  SceneBuilder b(what);
  std::vector<bool> flags;
  for (const Json& j : *list) {
    if (!j.is_object()) {
      Log::Error(std::string(what) + ": a root is not an object; left out");
      continue;
    }
    bool active = true;
    GameObject* o = b.Make(j, nullptr, 0, active);
    if (parent) o->transform()->SetParent(parent, false);
    roots.push_back(o);
    // Pushed together with the root, so index i means the same object in both lists even when
    // entries were skipped.
    flags.push_back(active);
  }
  b.Resolve(roots, false);
  // Activation waits for a loop of its own, so the first root to wake already finds the others
  // built and linked.
  for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive(flags[i]);
  return roots;
}

GameObject* SceneLoader::LoadPrefab(std::string_view resourcePath, Transform* parent) {
  auto doc = ReadFile(resourcePath);
  if (!doc) return nullptr;
  return Build(*doc, parent, resourcePath);
}

std::vector<GameObject*> SceneLoader::LoadScene(std::string_view resourcePath, Transform* parent) {
  auto doc = ReadFile(resourcePath);
  if (!doc) return {};
  return BuildAll(*doc, parent, resourcePath);
}

PrefabBuilder SceneLoader::PrefabBuilderFor(std::string resourcePath) {
  // The lambda owns its path, and the file is read when the builder is called, so a missing file
  // shows up then and not here.
  return [path = std::move(resourcePath)](Transform* parent) { return LoadPrefab(path, parent); };
}

std::function<void(Scene&)> SceneLoader::SceneBuilderFor(std::string resourcePath) {
  return [path = std::move(resourcePath)](Scene&) { LoadScene(path); };
}

void SceneLoader::ClearCache() { Files().clear(); }

}  // namespace driftholm::engine
