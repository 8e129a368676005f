#pragma once
// Emoji bubbles over characters and drifting people, one icon per kind, kept over the object they
// follow every frame; and the mark animation of rising resource texts and the x2 and x4 marks.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/FlatMap.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ui/EmojiType.h"

namespace driftholm {


// One followed object's bubble.
struct EmojiObj {
  engine::Vec3 offset{};
  EmojiType emojiType = EmojiType::Time;
  engine::Handle<engine::Transform> emoji;  // empty while no bubble shows
  float time = -1;                          // seconds left; <= 0: no limit
};

class Emoji : public engine::Component {
 public:
  static constexpr const char* kPool = "Emoji";
  inline static Emoji* instance = nullptr;

  engine::Handle<engine::GameObject> emojiFrame;
  std::string seat = "emoji_Seat", angry = "emoji_Angry", bed = "emoji_Bed", food = "emoji_Food",
              fridge = "emoji_Fridge", warehouse = "emoji_Warehouse", cold = "emoji_Cold", marvel = "emoji_Marvel",
              breed = "emoji_Breed", happy = "emoji_happy", woodMaterial = "emoji_woodMaterial";
  // The icons of Time, Work and Idle come from this atlas by the kind's name.
  std::string emojiSpriteAtlas = "EmojiAtlas";
  std::map<std::string, std::string> emojiSprite;
  // Bubble backgrounds: [0] normal, [1] Marvel, [2] happy.
  std::vector<std::string> sprite{"emoji_bg", "emoji_bg_marvel", "emoji_bg_happy"};
  struct Entry {
    engine::Handle<engine::Transform> follow;
    EmojiObj obj;
    std::uint32_t shownSlot = UINT32_MAX;  // its place among the shown bubbles
  };
  // Walked every frame: flat, by the object each bubble follows.
  engine::FlatMap<const engine::Transform*, Entry> emojiObjDict;
  engine::Vec3 startScale{1, 1, 1};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCloned(const engine::CloneMap& map) override;

  engine::GameObject* ShowEmoji(engine::Transform* follow, EmojiType emojiType, engine::Vec3 offset);
  engine::GameObject* ShowEmoji(engine::Transform* follow, EmojiType emojiType, float time, engine::Vec3 offset);
  void HideEmoji(engine::Transform* follow);
  void HideEmoji(engine::GameObject* emoji);
  std::string GetEmojiSprite(EmojiType type);
  std::string GetEmojiSpriteBg(EmojiType type) const;
  // The bubble's place over its object for a zero offset.
  static engine::Vec3 DefaultOffset(EmojiType type);
  const EmojiObj* EntryOf(const engine::Transform* follow) const;
  // The bubbles showing now: the only entries a frame moves.
  std::size_t shownCount() const { return shown_.size(); }

 private:
  void PutAway(engine::Transform* bubble);
  void List(const engine::Transform* key);
  void Unlist(Entry& entry);
  void Erase(const engine::Transform* key);
  void Refresh();
  bool poolMade_ = false;
  struct ShownBubble {
    const engine::Transform* key;
    Entry* entry;  // found again after the map's entries move
  };
  std::vector<ShownBubble> shown_;
  bool shownMoved_ = false;  // the map's entries moved since the pointers were taken
  std::uint64_t sweptAt_ = UINT64_MAX;  // the destroyed-tree count at the last look for gone objects
};

// The rise-and-fade of a mark or a resource text.
class X2HeadAni : public engine::Component {
 public:
  engine::Handle<engine::Image> img;
  engine::Handle<engine::TextGraphic> text;

  void OnEnable() override;
  void OnCloned(const engine::CloneMap& map) override;
  void Init(float value);
  void Anishow();
  void Anishowimg();
  void FlyTo(engine::Graphic* graphic, engine::Color c, bool needMove);
};

}  // namespace driftholm
