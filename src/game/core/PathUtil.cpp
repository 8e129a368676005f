/*
 * Turns asset names into resource keys: a folder from ResFolder, an optional model subfolder, the
 * name and an extension fixed by asset type. The methods other than GetBuildPath go through Key;
 * building paths are put together separately because they carry a world number. The result is only
 * a string, with no check that the asset exists.
 */
#include "game/core/PathUtil.h"

#include "game/core/StringUtility.h"

namespace driftholm {
namespace {
// With model "Shop" and name "Icon" the key is folder/Shop/Icon plus the extension; without a
// model it is folder/Icon plus the extension. A model that is set but empty still takes the first
// form and leaves a double slash.
std::string Key(const std::string& folder, const PathUtil::ModelName& modelName, const std::string& name,
                const char* ext) {
  if (modelName) return Str::Format(std::string("{0}/{1}/{2}") + ext, folder, *modelName, name);
  return Str::Format(std::string("{0}/{1}") + ext, folder, name);
}
}  // namespace

std::string PathUtil::GetUIPath(const std::string& name, const ModelName& modelName) {
  return Key(ResFolder::UIPrefabResourcePath, modelName, name, ".prefab");
}
std::string PathUtil::GetSpritePath(const std::string& name, const ModelName& modelName) {
  return Key(ResFolder::UISpritePath, modelName, name, ".png");
}
std::string PathUtil::GetPublicSpritePath(const std::string& name, const ModelName& modelName) {
  return Key(ResFolder::UIPublicSpritePath, modelName, name, ".png");
}
std::string PathUtil::GetSpriteAtlasPath(const std::string& name) {
  return Key(ResFolder::UISpriteAtlasPath, std::nullopt, name, ".spriteatlas");
}
// Sound and effect keys carry no extension.
std::string PathUtil::GetSoundPath(const std::string& name) { return Key(ResFolder::AudioClipPath, std::nullopt, name, ""); }
std::string PathUtil::GetEffectPath(const std::string& name) {
  return Key(ResFolder::SceneEffectObjectPath, std::nullopt, name, "");
}
std::string PathUtil::GetFontPath(const std::string& name) { return Key(ResFolder::FontPath, std::nullopt, name, ".asset"); }
std::string PathUtil::GetModelPath(const std::string& name, const ModelName& modelName) {
  return Key(ResFolder::SceneModelObjectPath, modelName, name, ".prefab");
}
std::string PathUtil::GetBuildPath(const std::string& name, int worldId, const ModelName& modelName) {
  // The world number joins the folder name directly, with no slash: world 3 gives the folder path
  // followed by 3/.
  if (modelName) return Str::Format("{0}{1}/{2}/{3}.prefab", ResFolder::SceneBuildingObjectPath, worldId, *modelName, name);
  return Str::Format("{0}{1}/{2}.prefab", ResFolder::SceneBuildingObjectPath, worldId, name);
}
std::string PathUtil::GetMaterialPath(const std::string& name, const ModelName& modelName) {
  return Key(ResFolder::MaterialPath, modelName, name, ".mat");
}

}  // namespace driftholm
