#pragma once
// Builds object trees from scene and prefab data. An object is
//
//   { "name": "Kitchen", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "BoxCollider", "size": [2, 1, 2] } ],
//     "children": [ ... ] }
//
// with every member optional: the transform is local (rotation in Euler degrees; a scale may
// be one number), "ui": true gives a rectangle transform with "rect": { "anchorMin", "anchorMax",
// "pivot", "sizeDelta", "anchoredPosition" }. Components are read by the readers registered
// with SceneComponents (SceneReaders.h); an unknown type is an error line and is skipped.
//
// A prefab file is one object; its references are paths from that object ("" or "." is the
// object itself, "Lv1Seat/Work" a descendant). A scene file is { "objects": [ ... ] }, and a
// reference starts with the name of one of its roots ("Kitchen/Lv1Seat/Work").
//
// The tree is built switched off and switched on (as far as its "active" flags say) only once
// every component has its fields and references, so creation hooks see the finished tree.
// Broken data never stops a build: bad members keep their defaults, bad entries are left out,
// each with an error line naming the file and the object.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AssetsPrefabs.h"
#include "engine/Json.h"

namespace driftholm::engine {

class GameObject;
class Scene;
class Transform;

class SceneLoader {
 public:
  static constexpr int kMaxDepth = 64;

  // One object and its subtree under `parent` (a root of the active scene when null). Null, with
  // an error line, when `root` is not an object.
  static GameObject* Build(const Json& root, Transform* parent, std::string_view what = "prefab data");
  // The roots of a scene document, in order.
  static std::vector<GameObject*> BuildAll(const Json& document, Transform* parent = nullptr,
                                           std::string_view what = "scene data");

  // The same from files under the data folder, by resource path ("Prefabs/Survivor").
  static GameObject* LoadPrefab(std::string_view resourcePath, Transform* parent = nullptr);
  static std::vector<GameObject*> LoadScene(std::string_view resourcePath, Transform* parent = nullptr);

  // A prefab builder over a data file, for PrefabRegistry; the asset manifest names such a prefab
  // with "source": { "data": "<resource path>" }.
  static PrefabBuilder PrefabBuilderFor(std::string resourcePath);
  // A scene builder over a data file, for SceneManager::Register.
  static std::function<void(Scene&)> SceneBuilderFor(std::string resourcePath);

  // Files are parsed once and kept; tests that rewrite a file clear them.
  static void ClearCache();
};

}  // namespace driftholm::engine
