#pragma once
// Asset keys built from names: "{folder}/{name}{ext}", or with a sub-folder
// "{folder}/{modelName}/{name}{ext}". A sub-folder that is given but empty still counts and doubles
// the slash. Keys are only ever looked up in the asset manifest, never opened as paths.
#include <optional>
#include <string>

namespace driftholm {

// The folders asset keys are built from.
struct ResFolder {
  static inline const std::string SpriteAtlasPath = "SpriteAtlas";
  static inline const std::string UISpritePath = "Assets/zDriftholm/UISprites";
  static inline const std::string UIPublicSpritePath = "Assets/zDriftholm/UISprites/Public";
  static inline const std::string UISpriteAtlasPath = "Assets/zDriftholm/UISprites/SpriteAtlas";
  static inline const std::string UIPrefabResourcePath = "Assets/zDriftholm/Resource/UI";
  static inline const std::string AudioClipPath = "Assets/zDriftholm/Audio";
  static inline const std::string SceneBuildingObjectPath = "Assets/zDriftholm/Resource/Build/Scene_";
  static inline const std::string SceneEffectObjectPath = "Assets/zDriftholm/Prefabs/Effect";
  static inline const std::string SceneModelObjectPath = "Assets/zDriftholm/Prefabs/Model";
  static inline const std::string MaterialPath = "Assets/zDriftholm/Materials";
  static inline const std::string FontPath = "Assets/zDriftholm/Resource/Fonts";
  static inline const std::string SpriteAtlas = "SpriteAtlas";
  static inline const std::string UI = "UI";
};

class PathUtil {
 public:
  using ModelName = std::optional<std::string>;

  static std::string GetUIPath(const std::string& name, const ModelName& modelName = std::nullopt);
  static std::string GetSpritePath(const std::string& name, const ModelName& modelName = std::nullopt);
  static std::string GetPublicSpritePath(const std::string& name, const ModelName& modelName = std::nullopt);
  static std::string GetSpriteAtlasPath(const std::string& name);
  static std::string GetSoundPath(const std::string& name);
  static std::string GetEffectPath(const std::string& name);
  static std::string GetFontPath(const std::string& name);
  static std::string GetModelPath(const std::string& name, const ModelName& modelName = std::nullopt);
  // The building folder ends in "Scene_": the world id follows it without a slash.
  static std::string GetBuildPath(const std::string& name, int worldId, const ModelName& modelName = std::nullopt);
  static std::string GetMaterialPath(const std::string& name, const ModelName& modelName = std::nullopt);
};

}  // namespace driftholm
