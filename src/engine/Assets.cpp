/*
 * Loads assets named in a manifest and hands out handles to them, completing requests at a later
 * frame start. Load, LoadLabel and Instantiate each queue an operation in the pending list, and
 * Tick completes those whose frame has come, building the asset and calling the waiting callbacks.
 * Loads of one key or label share a counted operation, while every instance has its own. Release
 * counts down and drops the operation at zero; prefab templates are then destroyed at the next
 * frame start or by UnloadUnusedAssets. LoadBuiltin bypasses all this and builds at once, into a
 * cache of its own.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace driftholm::engine {

namespace detail {

// Decides how an operation is completed and released: one key's asset, all the keys of a label, or
// one built copy of a prefab.
enum OperationType { kSingle = 0, kLabel = 1, kInstance = 2 };

// State shared by the service's lists and the handles given out. Status leaves InProgress once, in
// Complete, for Succeeded or Failed. The object outlives its release for as long as a handle
// points at it, which is why released is a flag and not just removal from the lists.
struct AssetOperation {
  int type = kSingle;
  std::string key;
  AssetStatus status = AssetStatus::InProgress;
  std::string error;
  std::string presetError;  // known at request time (unknown key, wrong kind); reported on completion
  // First frame count at which Tick may complete the operation.
  std::int64_t readyFrame = 0;
  // Raised by repeated Load and LoadLabel calls and lowered by Release. Instances are not counted
  // and ignore it.
  int refs = 1;
  bool released = false;
  std::shared_ptr<Anchor> service;

  std::unique_ptr<Object> owned;  // records the service made
  Handle<Object> ref;             // what result() shows: the record, a template or an instance
  std::vector<std::shared_ptr<AssetOperation>> children;  // a label's keys

  Handle<Transform> parent;  // instances
  // Tells a parent that was given and has since been destroyed from no parent at all; the handle
  // alone is empty in both cases.
  bool hasParent = false;

  Event<const AssetHandle&> completed;

  // False after release and also once the service itself is gone, so handles that outlive the
  // service turn invalid.
  bool held() const { return !released && service && service->alive; }
};

}  // namespace detail

namespace {

// key() and error() return references, so an empty handle needs a string that lasts.
const std::string kEmpty;

// ---------------------------------------------------------------- descriptive records

bool ReadFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  if (!std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// Fills out only when the whole array is good, so a bad element leaves it untouched. maxCount may
// not exceed 4, the size of tmp. With three numbers for a color, the fourth component keeps its
// value.
bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  float tmp[4]{};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!ReadFloat(j[i], tmp[i])) return false;
  }
  std::copy(tmp, tmp + j.size(), out);
  return true;
}

// Reads an optional member; false (and `error` set) when it is there but malformed.
template <class F>
bool Member(const Json& record, const char* name, std::string& error, F read) {
  auto it = record.find(name);
  // A missing member counts as success and leaves the default in place.
  if (it == record.end()) return true;
  if (read(*it)) return true;
  error = std::string("member \"") + name + "\" is malformed: " + it->dump();
  return false;
}

bool ReadSprite(const Json& src, Sprite& sprite, std::string& error) {
  if (!src.is_object()) {
    error = "a sprite record is not an object";
    return false;
  }
  return Member(src, "size", error, [&](const Json& j) { return ReadFloats(j, &sprite.size.x, 2, 2); }) &&
         Member(src, "pivot", error, [&](const Json& j) { return ReadFloats(j, &sprite.pivot.x, 2, 2); }) &&
         Member(src, "color", error, [&](const Json& j) { return ReadFloats(j, &sprite.color.r, 3, 4); });
}

// Result of Build. Records arrive in owned with ref pointing at them; a prefab template sets ref
// alone, since the object tree holds it. On failure error is set and both stay empty.
struct Built {
  std::unique_ptr<Object> owned;
  Handle<Object> ref;
  std::string error;
};

std::string Describe(const AssetEntry& e, const std::string& what) {
  return "asset '" + e.key + "' (" + ToString(e.kind) + "): " + what;
}

// A prefab's source names a registered builder, or ({"data": path}) a scene data file.
std::string BuilderName(const AssetEntry& e) {
  if (e.source.is_string()) return "builder '" + e.source.get<std::string>() + "'";
  return "data '" + e.source.value("data", std::string()) + "'";
}

// The builder of a prefab entry, or null with `error` set.
const PrefabBuilder* BuilderOf(const AssetEntry& e, PrefabBuilder& storage, std::string& error) {
  // For scene data the builder is made on the spot and the returned pointer aims at storage, so
  // the caller must keep storage alive until the builder has run.
  if (e.source.is_object()) {
    storage = SceneLoader::PrefabBuilderFor(e.source.value("data", std::string()));
    return &storage;
  }
  const std::string name = e.source.get<std::string>();
  const PrefabBuilder* builder = PrefabRegistry::Find(name);
  if (!builder) error = Describe(e, "no prefab builder '" + name + "' is registered");
  return builder;
}

GameObject* RunBuilder(const PrefabBuilder& builder, Transform* parent, const AssetEntry& e, std::string& error) {
  // Turns a null root or a standard exception into an error text, so one failing builder fails its
  // own operation and the rest of the tick goes on.
  try {
    GameObject* root = builder(parent);
    if (!root) error = Describe(e, BuilderName(e) + " made nothing");
    return root;
  } catch (const std::exception& ex) {
    error = Describe(e, BuilderName(e) + " failed: " + ex.what());
  }
  return nullptr;
}

// Makes the asset of an entry. Prefabs become templates under the inactive `holder`.
Built Build(const AssetEntry& e, Transform* holder) {
  Built out;
  // Names the record and takes ref before the unique_ptr is moved; the object stays at its
  // address, so ref still points at it.
  auto finish = [&](std::unique_ptr<Asset> asset) {
    asset->SetName(e.name);
    out.ref = Handle<Object>(asset.get());
    out.owned = std::move(asset);
  };
  std::string error;
  switch (e.kind) {
    case AssetKind::Prefab: {
      PrefabBuilder storage;
      const PrefabBuilder* builder = BuilderOf(e, storage, out.error);
      if (!builder) return out;
      GameObject* root = RunBuilder(*builder, holder, e, out.error);
      if (!root) return out;
      // A template left outside the inactive holder would be live in the scene, so it is moved
      // under it.
      if (root->transform()->parent() != holder) {
        Log::Warning("prefab " + BuilderName(e) + " did not build under its parent; its template is moved");
        root->transform()->SetParent(holder, false);
      }
      out.ref = Handle<Object>(root);
      return out;
    }
    case AssetKind::Text:
    case AssetKind::Scriptable: {
      const std::string path = e.source.get<std::string>();
      std::optional<std::string> text = Resources::LoadText(path);
      if (!text) {
        out.error = Describe(e, "no resource '" + path + "'");
        return out;
      }
      if (e.kind == AssetKind::Text) {
        auto asset = std::make_unique<TextAsset>();
        asset->text = std::move(*text);
        finish(std::move(asset));
        return out;
      }
      // Parsing with exceptions off returns a discarded value on bad input, which the next check
      // turns into an error.
      Json data = Json::parse(text->begin(), text->end(), nullptr, false);
      if (data.is_discarded()) {
        out.error = Describe(e, "broken json in '" + path + "'");
        return out;
      }
      auto asset = std::make_unique<ScriptableAsset>();
      asset->data = std::move(data);
      finish(std::move(asset));
      return out;
    }
    case AssetKind::Sprite: {
      auto asset = std::make_unique<Sprite>();
      if (!ReadSprite(e.source, *asset, error)) {
        out.error = Describe(e, error);
        return out;
      }
      finish(std::move(asset));
      return out;
    }
    case AssetKind::Atlas: {
      auto asset = std::make_unique<SpriteAtlas>();
      auto sprites = e.source.find("sprites");
      // An atlas without sprites is valid and stays empty.
      if (sprites != e.source.end()) {
        if (!sprites->is_object()) {
          out.error = Describe(e, "member \"sprites\" is not an object");
          return out;
        }
        for (const auto& [name, record] : sprites->items()) {
          // The sprite is added before its record is read; on a bad record the whole atlas is
          // thrown away, so no half-read sprite gets out.
          if (!ReadSprite(record, *asset->AddSprite(name), error)) {
            out.error = Describe(e, "sprite '" + name + "': " + error);
            return out;
          }
        }
      }
      finish(std::move(asset));
      return out;
    }
    case AssetKind::Font: {
      auto asset = std::make_unique<Font>();
      // The comma expression does the assignment and yields true, so the lambda reports success
      // only after storing the value.
      bool ok = Member(e.source, "family", error,
                       [&](const Json& j) { return j.is_string() && (asset->family = j.get<std::string>(), true); }) &&
                Member(e.source, "size", error, [&](const Json& j) {
                  // Zero, negative and fractional sizes are refused, including a number written as
                  // 12.0, which is not an integer in JSON terms here.
                  return j.is_number_integer() && j.get<int>() > 0 && (asset->size = j.get<int>(), true);
                });
      if (!ok) {
        out.error = Describe(e, error);
        return out;
      }
      finish(std::move(asset));
      return out;
    }
    case AssetKind::Audio: {
      auto asset = std::make_unique<AudioClip>();
      // ReadFloat stores the length before the sign is tested; a negative one fails the member and
      // the clip is discarded.
      if (!Member(e.source, "length", error,
                  [&](const Json& j) { return ReadFloat(j, asset->length) && asset->length >= 0; }) ||
          !Member(e.source, "file", error,
                  [&](const Json& j) { return j.is_string() && (asset->file = j.get<std::string>(), true); })) {
        out.error = Describe(e, error);
        return out;
      }
      finish(std::move(asset));
      return out;
    }
    case AssetKind::Material: {
      auto asset = std::make_unique<Material>();
      // Reads an object member entry by entry through store, which returns false for a bad value;
      // the first bad one fails the material.
      auto readMap = [&](const char* name, auto store) {
        return Member(e.source, name, error, [&](const Json& j) {
          if (!j.is_object()) return false;
          for (const auto& [prop, value] : j.items()) {
            if (!store(prop, value)) return false;
          }
          return true;
        });
      };
      bool ok =
          Member(e.source, "shader", error,
                 [&](const Json& j) { return j.is_string() && (asset->shader = j.get<std::string>(), true); }) &&
          readMap("floats", [&](const std::string& p, const Json& v) {
            float f = 0;
            return ReadFloat(v, f) && (asset->floats[p] = f, true);
          }) &&
          readMap("colors", [&](const std::string& p, const Json& v) {
            Color c;
            return ReadFloats(v, &c.r, 3, 4) && (asset->colors[p] = c, true);
          }) &&
          readMap("vectors", [&](const std::string& p, const Json& v) {
            Vec4 q;
            return ReadFloats(v, &q.x, 4, 4) && (asset->vectors[p] = q, true);
          });
      if (!ok) {
        out.error = Describe(e, error);
        return out;
      }
      finish(std::move(asset));
      return out;
    }
  }
  out.error = Describe(e, "unknown kind");
  return out;
}

}  // namespace

// Checks an entry without keeping anything. Running a prefab's builder would create objects, so
// for scene data only the file's existence is tested and a named builder is not looked at. Other
// kinds are really built, and the result is thrown away with only its error kept; they need no
// holder.
std::string Assets::SourceError(const AssetEntry& entry) {
  if (entry.kind == AssetKind::Prefab) {
    if (!entry.source.is_object()) return {};
    const std::string path = entry.source.value("data", std::string());
    return Resources::Exists(path) ? std::string() : Describe(entry, "no resource '" + path + "'");
  }
  return Build(entry, nullptr).error;
}

const char* ToString(AssetStatus status) {
  switch (status) {
    case AssetStatus::None: return "None";
    case AssetStatus::InProgress: return "InProgress";
    case AssetStatus::Succeeded: return "Succeeded";
    case AssetStatus::Failed: return "Failed";
  }
  return "None";
}

// ---------------------------------------------------------------- handle

bool AssetHandle::isValid() const { return op_ && op_->held(); }
bool AssetHandle::isDone() const { return isValid() && op_->status != AssetStatus::InProgress; }
AssetStatus AssetHandle::status() const { return isValid() ? op_->status : AssetStatus::None; }
// Key and error are read without asking isValid, so they can still be reported after a release.
const std::string& AssetHandle::key() const { return op_ ? op_->key : kEmpty; }
const std::string& AssetHandle::error() const { return op_ ? op_->error : kEmpty; }
bool AssetHandle::isList() const { return op_ && op_->type == detail::kLabel; }
bool AssetHandle::isInstance() const { return op_ && op_->type == detail::kInstance; }

// Null until the operation has succeeded, and for a label too, whose assets come from results().
Object* AssetHandle::result() const {
  if (!isValid() || op_->status != AssetStatus::Succeeded) return nullptr;
  return op_->ref.get();
}

// One entry for each key, in the label's manifest order. It is empty for single assets and
// instances, and for a label with a failed key.
std::vector<Object*> AssetHandle::results() const {
  std::vector<Object*> out;
  if (!isValid() || op_->status != AssetStatus::Succeeded) return out;
  out.reserve(op_->children.size());
  for (const auto& c : op_->children) out.push_back(c->ref.get());
  return out;
}

// Calls fn at once when the operation is already done, whether it succeeded or failed, and
// otherwise keeps it for Complete. On an invalid handle fn is dropped without a call, and so it is
// for a finished operation whose owner is dead.
void AssetHandle::Completed(CompletedFn fn, const Object* owner) const {
  if (!fn || !isValid()) return;
  if (op_->status != AssetStatus::InProgress) {
    if (owner && !owner->IsAlive()) return;
    fn(*this);
    return;
  }
  op_->completed.Add(std::move(fn), owner);
}

// ---------------------------------------------------------------- service

Assets::Assets() = default;
Assets::~Assets() = default;

// Returns the cached service, or finds one in the runtime, or makes one that survives scene
// changes. TryCurrent creates nothing, which suits callers that must not bring a service into
// being.
Assets& Assets::Current() {
  if (Assets* a = current_.get()) return *a;
  Runtime& rt = Runtime::Current();
  if (Assets* found = rt.FindObjectOfType<Assets>(true)) {
    current_ = Handle<Assets>(found);
    return *found;
  }
  GameObject* go = GameObject::Create("AssetService");
  DontDestroyOnLoad(go);
  Assets* made = go->AddComponent<Assets>();
  current_ = Handle<Assets>(made);
  return *made;
}

Assets* Assets::TryCurrent() { return current_.get(); }

// Sets up what Tick and Build depend on: the inactive holder for templates, the frame hook and the
// manifest. Without a manifest the service still runs, and requests for keys fail with an error.
void Assets::Awake() {
  if (current_ && current_.get() != this) Log::Error("a second asset service was made; the newest one is current");
  current_ = Handle<Assets>(this);
  GameObject* holder = GameObject::Create("Templates");
  holder->transform()->SetParent(transform(), false);
  holder->SetActive(false);
  templates_ = Handle<GameObject>(holder);
  // The hook captures this, so OnDestroy has to remove it.
  hookId_ = Runtime::Current().AddHook(Phase::FrameStart, [this] { Tick(); });
  if (std::optional<std::string> text = Resources::LoadText("assets")) {
    manifest_.Parse(*text, "data/assets.json");
  } else {
    Log::Error("no asset manifest (data/assets.json); no assets are known");
  }
}

// Handles may outlive the service, so each operation is marked released and emptied, not just
// taken off the lists. One operation may sit in both the pending list and a map; emptying it twice
// changes nothing.
void Assets::OnDestroy() {
  // TryCurrent, because the runtime itself may already be gone at this point.
  if (Runtime* rt = Runtime::TryCurrent()) rt->RemoveHook(hookId_);
  auto releaseAll = [](std::vector<OpPtr> ops) {
    for (auto& op : ops) {
      op->released = true;
      op->completed.Clear();
      op->ref.reset();
      op->owned.reset();
      op->children.clear();
    }
  };
  std::vector<OpPtr> all(pending_.begin(), pending_.end());
  for (auto& [k, op] : byKey_) all.push_back(op);
  for (auto& [k, op] : byLabel_) all.push_back(op);
  all.insert(all.end(), instances_.begin(), instances_.end());
  releaseAll(std::move(all));
  pending_.clear();
  byKey_.clear();
  byLabel_.clear();
  instances_.clear();
  builtins_.clear();
  // A newer service may have taken over in its Awake and must stay current.
  if (current_.get() == this) current_.reset();
}

bool Assets::LoadManifest(std::string_view text, std::string_view what) { return manifest_.Parse(text, what); }

// Adds frames on top of the usual one. The value is read when a request is made, so requests
// already pending keep their frame. The key may be a label as well.
void Assets::SetDelay(const std::string& key, int frames) {
  if (frames <= 0) {
    delays_.erase(key);
  } else {
    delays_[key] = frames;
  }
}

// Read at completion, so it also hits requests already pending. It matches the key of single
// loads, instances and labels alike; an empty text gets a default message, since an empty error
// would count as success.
void Assets::SetFailure(const std::string& key, std::string error) {
  failures_[key] = error.empty() ? "asset '" + key + "' was made to fail" : std::move(error);
}

void Assets::ClearTestKnobs() {
  delays_.clear();
  failures_.clear();
}

Assets::OpPtr Assets::NewOperation(int type, const std::string& key) {
  auto op = std::make_shared<detail::AssetOperation>();
  op->type = type;
  op->key = key;
  op->service = anchor();
  int delay = 0;
  if (auto it = delays_.find(key); it != delays_.end()) delay = it->second;
  // The earliest completion is the next frame, so callers can attach callbacks first. A request in
  // frame 10 is ready in frame 11, or in frame 13 with a delay of 2.
  op->readyFrame = Runtime::Current().frameCount() + 1 + delay;
  pending_.push_back(op);
  return op;
}

// Besides being held, the operation must belong to this service; a handle from an earlier one is
// refused.
bool Assets::Held(const OpPtr& op) const { return op && op->held() && op->service == anchor(); }

// Shares the operation while it is held, even a failed one: loading that key again returns the
// same failure until it has been fully released. An unknown key still gives a handle, which fails
// at completion like other errors.
AssetHandle Assets::Load(const std::string& key) {
  if (auto it = byKey_.find(key); it != byKey_.end() && Held(it->second)) {
    ++it->second->refs;
    return AssetHandle(it->second);
  }
  OpPtr op = NewOperation(detail::kSingle, key);
  if (!manifest_.Find(key)) {
    op->presetError = "asset key '" + key + "' is not in the manifest";
    Log::Error(op->presetError);
  }
  byKey_[key] = op;
  return AssetHandle(op);
}

// Takes one reference on every key when the label is first loaded, and Drop gives them back.
// Loading a held label again raises only the label's own count.
AssetHandle Assets::LoadLabel(const std::string& label) {
  if (auto it = byLabel_.find(label); it != byLabel_.end() && Held(it->second)) {
    ++it->second->refs;
    return AssetHandle(it->second);
  }
  const std::vector<std::string>* keys = manifest_.Label(label);
  std::vector<OpPtr> children;
  if (keys) {
    for (const std::string& k : *keys) children.push_back(Load(k).op_);
  }
  // Made after its keys so a pass over the pending list completes them first.
  OpPtr op = NewOperation(detail::kLabel, label);
  op->children = std::move(children);
  if (!keys) {
    op->presetError = "no asset carries the label '" + label + "'";
    Log::Error(op->presetError);
  }
  byLabel_[label] = op;
  return AssetHandle(op);
}

// Each call makes its own operation, and the prefab's builder runs anew for it; a template loaded
// under the same key is neither needed nor copied. A wrong key or kind is logged now and reported
// through the handle later.
AssetHandle Assets::Instantiate(const std::string& key, Transform* parent) {
  OpPtr op = NewOperation(detail::kInstance, key);
  op->parent = Handle<Transform>(parent);
  op->hasParent = parent != nullptr;
  const AssetEntry* entry = manifest_.Find(key);
  if (!entry) {
    op->presetError = "asset key '" + key + "' is not in the manifest";
  } else if (entry->kind != AssetKind::Prefab) {
    op->presetError = "asset '" + key + "' is a " + ToString(entry->kind) + ", not a prefab; nothing to instantiate";
  }
  if (!op->presetError.empty()) Log::Error(op->presetError);
  instances_.push_back(op);
  return AssetHandle(op);
}

// Returns how many objects went away. Text and scriptable builtins are dropped from the cache,
// other kinds stay, and assets held through handles are not touched. With two doomed templates,
// one cached text and one cached sprite it returns 3.
int Assets::UnloadUnusedAssets() {
  ++unloadPasses_;
  int freed = 0;
  // Destruction may run code that releases more prefabs; those go into the emptied member and not
  // into the list being walked.
  auto doomed = std::move(doomedTemplates_);
  doomedTemplates_.clear();
  for (auto& t : doomed) {
    if (GameObject* go = t.get()) {
      DestroyImmediate(go);
      ++freed;
    }
  }
  for (auto it = builtins_.begin(); it != builtins_.end();) {
    // A builtin whose object is already gone loses its entry but is not counted.
    Object* o = it->second.ref.get();
    if (!o || dynamic_cast<TextAsset*>(o) || dynamic_cast<ScriptableAsset*>(o)) {
      freed += o ? 1 : 0;
      it = builtins_.erase(it);
    } else {
      ++it;
    }
  }
  return freed;
}

void Assets::Tick() {
  auto doomed = std::move(doomedTemplates_);
  doomedTemplates_.clear();
  for (auto& t : doomed) {
    if (GameObject* go = t.get()) DestroyImmediate(go);
  }
  const std::int64_t now = Runtime::Current().frameCount();
  // Callbacks run inside Complete may load or release assets and so change the pending list. The
  // copy keeps the loop intact and each operation alive during its callbacks. Requests made there
  // are ready in the next frame at the earliest.
  std::vector<OpPtr> snapshot = pending_;
  for (const OpPtr& op : snapshot) {
    // Checked per operation, since an earlier callback in this pass may have released it.
    if (!op->held() || op->status != AssetStatus::InProgress) continue;
    if (op->readyFrame > now) continue;
    if (op->type == detail::kLabel) {
      // Failed children count as done, and a label with no children completes right away.
      bool childrenDone = std::all_of(op->children.begin(), op->children.end(),
                                      [](const OpPtr& c) { return c->status != AssetStatus::InProgress; });
      if (!childrenDone) continue;
    }
    Complete(op);
  }
  // Finished operations live on in byKey_ and byLabel_ or in their handles; instances also leave
  // their list once they have failed or their object is gone.
  std::erase_if(pending_, [](const OpPtr& op) { return !op->held() || op->status != AssetStatus::InProgress; });
  std::erase_if(instances_, [](const OpPtr& op) {
    return !op->held() || (op->status == AssetStatus::Succeeded && !op->ref) || op->status == AssetStatus::Failed;
  });
}

// Takes the first error from the request, then from SetFailure, then from the build itself, and
// sets the final status before the callbacks run.
void Assets::Complete(const OpPtr& op) {
  std::string error = op->presetError;
  if (error.empty()) {
    if (auto it = failures_.find(op->key); it != failures_.end()) error = it->second;
  }
  if (error.empty()) {
    switch (op->type) {
      case detail::kSingle: {
        // Looked up again, as LoadManifest may have changed the entries since the request.
        const AssetEntry* entry = manifest_.Find(op->key);
        if (!entry) {
          error = "asset key '" + op->key + "' is not in the manifest";
          break;
        }
        Built built = Build(*entry, templates_ ? templates_->transform() : nullptr);
        error = built.error;
        op->owned = std::move(built.owned);
        op->ref = built.ref;
        break;
      }
      case detail::kLabel: {
        // The first failed key in label order gives the message. The other keys stay loaded and
        // referenced until the label is released.
        for (const OpPtr& c : op->children) {
          if (c->status == AssetStatus::Failed) {
            error = "label '" + op->key + "': " + c->error;
            break;
          }
        }
        break;
      }
      case detail::kInstance: {
        // Building without the requested parent would put the instance at the root, so this is an
        // error.
        if (op->hasParent && !op->parent) {
          error = "the parent of an instance of '" + op->key + "' was destroyed before it was made";
          break;
        }
        const AssetEntry* entry = manifest_.Find(op->key);
        if (!entry || entry->kind != AssetKind::Prefab) {
          error = "asset key '" + op->key + "' is not a prefab of the manifest";
          break;
        }
        PrefabBuilder storage;
        const PrefabBuilder* builder = BuilderOf(*entry, storage, error);
        if (!builder) break;
        Transform* parent = op->parent.get();
        GameObject* root = RunBuilder(*builder, parent, *entry, error);
        if (!root) break;
        if (root->transform()->parent() != parent) root->transform()->SetParent(parent, false);
        op->ref = Handle<Object>(root);
        break;
      }
    }
  }
  if (!error.empty()) {
    op->status = AssetStatus::Failed;
    op->error = error;
    op->owned.reset();
    op->ref.reset();
    // Errors known at request time were logged then and are not repeated.
    if (op->presetError.empty()) Log::Error(error);
  } else {
    op->status = AssetStatus::Succeeded;
  }
  AssetHandle handle(op);
  // The status is already final here, so a callback that calls Completed again on this handle has
  // its function run at once.
  op->completed.Invoke(handle);
  op->completed.Clear();
}

// Ends an operation whose count reached zero: it leaves its map, so the next Load of the key
// starts afresh, and gives up its asset and children.
void Assets::Drop(const OpPtr& op) {
  op->released = true;
  op->completed.Clear();
  if (op->type == detail::kSingle) {
    if (auto it = byKey_.find(op->key); it != byKey_.end() && it->second == op) byKey_.erase(it);
  } else if (op->type == detail::kLabel) {
    if (auto it = byLabel_.find(op->key); it != byLabel_.end() && it->second == op) byLabel_.erase(it);
  }
  // A template was built awake-less under the inactive holder; the runtime keeps such objects
  // in its start queue, so it is taken down at a frame start, where that queue sees it go.
  if (auto* go = dynamic_cast<GameObject*>(op->ref.get())) doomedTemplates_.emplace_back(go);
  // Records die with owned; a template has no owner here and waits in doomedTemplates_.
  op->ref.reset();
  op->owned.reset();
  auto children = std::move(op->children);
  op->children.clear();
  // Gives back the references LoadLabel took. A key also loaded on its own merely counts down and
  // stays.
  for (auto& c : children) {
    AssetHandle h(c);
    Release(h);
  }
}

// Empties the caller's handle in every case, so a second release through it does nothing. After
// two loads of one key, the first release leaves a count of 1 and the second drops the asset.
void Assets::Release(AssetHandle& handle) {
  OpPtr op = std::move(handle.op_);
  handle.op_.reset();
  if (!op) return;
  if (op->type == detail::kInstance) {
    AssetHandle h(op);
    ReleaseInstance(h);
    return;
  }
  if (!Held(op)) {
    Log::Warning("release of asset handle '" + op->key + "', which is no longer held");
    return;
  }
  if (--op->refs > 0) return;
  Drop(op);
}

// Works on a pending instance too: marked released, it is skipped by Tick and its builder does not
// run. Returns false for an empty handle, another kind of operation or one no longer held.
bool Assets::ReleaseInstance(AssetHandle& handle) {
  OpPtr op = std::move(handle.op_);
  handle.op_.reset();
  if (!op || op->type != detail::kInstance || !Held(op)) return false;
  op->released = true;
  op->completed.Clear();
  if (auto* go = dynamic_cast<GameObject*>(op->ref.get())) Destroy(go);
  op->ref.reset();
  std::erase(instances_, op);
  return true;
}

bool Assets::ReleaseInstance(GameObject* instance) {
  if (!instance) return false;
  for (const OpPtr& op : instances_) {
    if (op->held() && op->ref.get() == instance) {
      AssetHandle h(op);
      // Returns straight away, because the call erases from instances_ and would invalidate this
      // loop.
      return ReleaseInstance(h);
    }
  }
  return false;
}

// 0 means no longer held by this service; a held instance reports 1.
int Assets::RefCount(const AssetHandle& handle) const {
  if (!Held(handle.op_)) return 0;
  return handle.op_->type == detail::kInstance ? 1 : handle.op_->refs;
}

// Builds synchronously and caches by path, with no handle or count; delays and forced failures do
// not apply. A manifest entry wins over a plain resource, which is read as text.
Object* Assets::LoadBuiltin(const std::string& path) {
  if (auto it = builtins_.find(path); it != builtins_.end()) {
    if (Object* o = it->second.ref.get()) return o;
    builtins_.erase(it);
  }
  Builtin b;
  if (const AssetEntry* entry = manifest_.Find(path)) {
    Built built = Build(*entry, templates_ ? templates_->transform() : nullptr);
    // Nothing is cached on failure, so the next call tries again. A path that is neither an entry
    // nor a resource returns null without a log line.
    if (!built.error.empty()) {
      Log::Error(built.error);
      return nullptr;
    }
    b.owned = std::move(built.owned);
    b.ref = built.ref;
  } else {
    std::optional<std::string> text = Resources::LoadText(path);
    if (!text) return nullptr;
    auto asset = std::make_unique<TextAsset>();
    asset->SetName(AssetsManifest::NameFromKey(path));
    asset->text = std::move(*text);
    b.ref = Handle<Object>(asset.get());
    b.owned = std::move(asset);
  }
  // Read before b is moved into the cache.
  Object* result = b.ref.get();
  builtins_[path] = std::move(b);
  return result;
}

}  // namespace driftholm::engine
