// Scene data readers for the engine's own components.
#include "engine/Camera.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/Mesh.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/Render.h"
#include "engine/scene/SceneReaders.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace driftholm::engine {

DH_SCENE_FIELDS(BoxCollider, center, size, isTrigger)
DH_SCENE_FIELDS(SphereCollider, center, radius, isTrigger)
DH_SCENE_FIELDS(NavMeshAgent, speed, angularSpeed, stoppingDistance, areaMask, updatePosition, updateRotation)
DH_JSON_RECORD(NavMeshSurface::Polygon, points, area)
DH_SCENE_FIELDS(NavMeshSurface, polygons, id)
DH_SCENE_FIELDS(Animator, speed, applyRootMotion)
DH_SCENE_FIELDS(Renderer, visible)
DH_SCENE_FIELDS(Text, text, fontSize)
DH_SCENE_FIELDS(SpriteRenderer, visible, sprite, color, size, pivot, flipX, flipY, sortingOrder)
DH_SCENE_FIELDS(WorldText, text, color, height, align, sortingOrder)
DH_SCENE_FIELDS(Camera, orthographicSize, depth, backgroundColor)

namespace {
// Plain holder for the director's scene data: the asset path and wrap mode arrive as text and must
// be resolved before they can go onto the component.
struct DirectorData {
  std::string asset;
  std::string wrapMode;
  bool playOnAwake = false;
};
DH_JSON_RECORD(DirectorData, asset, wrapMode, playOnAwake)
}  // namespace

// The types registered by name alone have no reading code of their own here. The mesh filter,
// animator and director pass a function because their data names resources or other objects that
// have to be looked up.
void RegisterEngineSceneReaders() {
  SceneComponents::Register<BoxCollider>("BoxCollider");
  SceneComponents::Register<SphereCollider>("SphereCollider");
  SceneComponents::Register<NavMeshAgent>("NavMeshAgent");
  SceneComponents::Register<NavMeshSurface>("NavMeshSurface");
  SceneComponents::Register<Renderer>("Renderer");
  SceneComponents::Register<Text>("Text");
  SceneComponents::Register<SpriteRenderer>("SpriteRenderer");
  SceneComponents::Register<WorldText>("WorldText");
  SceneComponents::Register<Camera>("Camera");
  // A mesh filter from data holds an empty mesh that code fills (or measures by its colliders);
  // "mesh": a key, which every filter naming it shares.
  SceneComponents::Register("MeshFilter", [](GameObject& o, const Json& j, SceneReadContext& ctx) -> Component* {
    auto* f = o.AddComponent<MeshFilter>();
    std::string key;
    ctx.Read(j, "mesh", key);
    if (!key.empty()) f->mesh = Mesh::Shared(key);
    // Covers both a missing key and a lookup that gave nothing, so the filter leaves here with a
    // shared mesh or an empty one of its own, not null.
    if (!f->mesh) f->mesh = std::make_shared<Mesh>();
    return f;
  });

  // "controller": the resource path of an animator controller file.
  SceneComponents::Register("Animator", [](GameObject& o, const Json& j, SceneReadContext& ctx) -> Component* {
    auto* a = o.AddComponent<Animator>();
    dh_read_scene_fields(ctx, j, *a);
    std::string path;
    ctx.Read(j, "controller", path);
    if (!path.empty()) {
      auto c = AnimatorController::Load(path);
      if (c) {
        a->SetController(std::move(c));
      } else {
        // A failed load is reported but not fatal: the animator is still returned with its fields
        // read.
        ctx.Error("controller '" + path + "' could not be loaded; the animator has none");
      }
    }
    return a;
  });

  // "asset": the resource path of a timeline file; "wrapMode" overrides the asset's;
  // "bindings": { "<output name>": "<path to the bound object>" }.
  SceneComponents::Register("PlayableDirector", [](GameObject& o, const Json& j, SceneReadContext& ctx) -> Component* {
    auto* d = o.AddComponent<PlayableDirector>();
    DirectorData data;
    try {
      from_json(j, data);
    } catch (const std::exception& ex) {
      // The error is noted and reading goes on with whatever the record holds, so the director is
      // still returned.
      ctx.Error(std::string("could not be read: ") + ex.what());
    }
    if (!data.asset.empty()) {
      if (auto t = TimelineAsset::Load(data.asset)) {
        d->SetPlayableAsset(std::move(t));
      } else {
        ctx.Error("timeline '" + data.asset + "' could not be loaded; the player has none");
      }
    }
    // Comes after the asset so that a mode named here has the last word. The match is exact:
    // "loop" in lower case ends in the error branch, while an empty text changes nothing and is
    // not reported.
    if (data.wrapMode == "Hold") {
      d->wrapMode = TimelineWrapMode::Hold;
    } else if (data.wrapMode == "Loop") {
      d->wrapMode = TimelineWrapMode::Loop;
    } else if (data.wrapMode == "None") {
      d->wrapMode = TimelineWrapMode::None;
    } else if (!data.wrapMode.empty()) {
      ctx.Error("wrap mode '" + data.wrapMode + "' is not Hold, Loop or None; the timeline's own is kept");
    }
    d->playOnAwake = data.playOnAwake;
    if (auto b = j.find("bindings"); b != j.end() && !b->is_null()) {
      // Absent or null bindings pass silently; any other value that is not an object is reported.
      if (!b->is_object()) {
        ctx.Error("\"bindings\" is not an object of output names to paths");
      } else {
        // The callback may find the director gone, so it holds a handle and tests it. It also
        // takes its own copy of the output name, because the loop's reference ends with the
        // iteration.
        Handle<PlayableDirector> self(d);
        for (const auto& [output, path] : b->items()) {
          if (!path.is_string()) {
            ctx.Error("binding '" + output + "' is not a path");
            // Only the faulty binding is skipped; the loop goes on with the rest.
            continue;
          }
          ctx.Refer(path.get<std::string>(), [self, output = output](GameObject* g) {
            if (self) self->SetGenericBinding(output, g);
          });
        }
      }
    }
    return d;
  });
}

}  // namespace driftholm::engine
