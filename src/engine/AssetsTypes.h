#pragma once
// What a loaded asset is. We draw shapes, so sprites, atlases, fonts, clips and materials are
// small descriptive records; text and data assets carry their file's contents; prefabs load as
// object templates (GameObject) and are not listed here.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace driftholm::engine {

enum class AssetKind { Prefab, Sprite, Atlas, Font, Audio, Material, Text, Scriptable };

// Names as written in the manifest ("prefab", "sprite", ...).
const char* ToString(AssetKind kind);
std::optional<AssetKind> ParseAssetKind(std::string_view name);

class Asset : public Object {
 public:
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

class TextAsset : public Asset {
 public:
  std::string text;
};

// A data asset: the parsed JSON of its file.
class ScriptableAsset : public Asset {
 public:
  Json data = Json::object();
};

class Sprite : public Asset {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Color color = Color::white();
};

class SpriteAtlas : public Asset {
 public:
  // Null when the atlas has no sprite of that name.
  Sprite* GetSprite(std::string_view name) const;
  std::size_t spriteCount() const { return sprites_.size(); }
  Sprite* AddSprite(std::string name);

 private:
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
};

class Font : public Asset {
 public:
  std::string family;
  int size = 32;
};

class AudioClip : public Asset {
 public:
  float length = 0;  // seconds
  // The sound's file under the data folder; empty, or a file that is not there, plays silent.
  std::string file;
};

class Material : public Asset {
 public:
  std::string shader;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, Vec4, std::less<>> vectors;

  bool HasProperty(std::string_view name) const;
  float GetFloat(std::string_view name) const;  // 0 when absent
  void SetFloat(std::string name, float value) { floats[std::move(name)] = value; }
  Color GetColor(std::string_view name) const;  // white when absent
  void SetColor(std::string name, Color value) { colors[std::move(name)] = value; }
  Vec4 GetVector(std::string_view name) const;  // zero when absent
  void SetVector(std::string name, Vec4 value) { vectors[std::move(name)] = value; }
};

}  // namespace driftholm::engine
