#include "game/view/WorldScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Mesh.h"
#include "engine/Particles.h"
#include "engine/Render.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "game/actors/AnimationComponents.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/CharacterCanvas.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildUnit.h"
#include "game/buildings/BuildingModel.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/ui/LanguageManager.h"

namespace driftholm::view {

using namespace engine;

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A steady number per name, for phases and jitter that do not flicker between frames.
std::uint32_t Hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}
float Unit(std::uint32_t h) { return static_cast<float>(h % 10000u) / 10000.0f; }

// The translated text of a key, or nothing when neither pack has it (never the key itself).
std::string Translated(std::string_view key) {
  if (key.empty() || LanguageManager::IsInstanceNull()) return {};
  LanguageManager* lm = LanguageManager::Instance();
  const std::string k(key);
  if (!lm->LanguagePackDic.count(k) && !lm->EnglishDic.count(k)) return {};
  return lm->GetNewLanguage(k);
}

// Scene objects the window knows by name, drawn with their own picture.
struct Known {
  const char* word;
  const char* sprite;
  float units;  // wide
};
constexpr Known kKnown[] = {
    {"adsbag", "world/ads_bag", 1.8f},
    {"debris", "world/debris_wood", 1.8f}, {"flotsam", "world/debris_barrel", 1.4f}, {"float", "world/debris_wood", 1.8f},
    {"boat", "world/boat", 5.0f},          {"net", "world/net", 2.0f},              {"pile", "world/pile_wood", 2.4f},
    {"room", "world/warehouse_room", 2.2f}, {"diamondcrate", "world/unit_diamond", 1.6f},
    {"bird", "world/bird", 0.7f}, {"buttontip", "finger", 1.2f}, {"taskguide", "finger", 1.2f},
    {"taskarrow", "world/task_arrow", 1.8f}, {"upgradearrow", "world/task_arrow", 1.8f},
};

double Stock(std::string_view key) {
  const std::string text = G::dc().GetItemAmountString(key, 0);
  return std::strtod(text.c_str(), nullptr);
}

// Pile size from stock: a handful shows, every tenfold adds a step.
float PileScale(double amount) { return amount < 1 ? 0 : std::clamp(0.45f + 0.14f * static_cast<float>(std::log10(amount)), 0.45f, 1.3f); }

}  // namespace

// What the walk made of each object, read again only when the object's components, name or tag
// change (each read asks for ten components by their types and looks through its name); and a
// survivor's job, read from the words of what it shows: the same words most frames.
class WalkMemory {
 public:
  struct Kind {
    enum class Is : std::uint8_t { Survivor, Camera, Effect, Arrow, Tip, Figure, Building, Other };
    std::shared_ptr<engine::detail::Anchor> anchor;  // the object it was read from (kept, so never another's)
    std::uint32_t changes = 0;
    Is is = Is::Other;
    ParticleSystem* effect = nullptr;
    BuildSceneBase* building = nullptr;
    const Known* known = nullptr;  // a piece the window knows by name...
    const char* sprite = nullptr;  // ...and its picture
    bool rendered = false;         // tagged, or with a renderer on it
    bool mesh = false;             // a mesh built at run time
  };
  struct Job {
    std::uint64_t props = 0;  // the props it shows, a bit each
    int behaviour = -1, work = -1;
    std::string animation;
    const view::Job* job = nullptr;
    bool walkWords = false;  // "walk", "run" or "move" among the words, where no job was read
    std::string model, head;  // its model's name, and the portrait's key made of it
  };
  const Kind& KindOf(GameObject* o);
  std::unordered_map<const GameObject*, Kind> kinds;
  std::unordered_map<const GameObject*, Job> jobs;
  std::size_t walked = 0, seen = 0;  // objects and survivors walked this frame
  // The object each of the frame's pieces stands for, beside the pieces.
  std::vector<const GameObject*> objects;
};

namespace {

// What the walk makes of an object, from its components, name and tag.
WalkMemory::Kind ReadKind(const GameObject* o) {
  using Is = WalkMemory::Kind::Is;
  WalkMemory::Kind k;
  // Survivors first, by name: they are most of the scene, and each has many parts to look through.
  if (StartsWith(o->name(), "character_")) {
    k.is = Is::Survivor;
  } else if (o->GetComponent<Camera>()) {
    k.is = Is::Camera;
  } else if ((k.effect = o->GetComponent<ParticleSystem>())) {
    k.is = Is::Effect;
  } else if (o->GetComponent<UpgradeArrowSign>()) {
    k.is = Is::Arrow;
  } else if (o->GetComponent<UpgradeTipItem>()) {
    k.is = Is::Tip;
  } else if (o->GetComponent<CoachAni>() || o->GetComponent<CoachCompetitionAni>()) {
    k.is = Is::Figure;
  } else if ((k.building = o->GetComponent<BuildSceneBase>())) {
    k.is = Is::Building;
  }
  if (k.is != Is::Other && k.is != Is::Building) return k;
  k.mesh = o->GetComponent<MeshRenderer>() != nullptr;
  if (k.is == Is::Building) return k;
  const std::string lower = Lower(o->name());
  for (const Known& known : kKnown) {
    if (lower.find(known.word) != std::string::npos) {
      k.known = &known;
      break;
    }
  }
  if (k.known) {
    k.sprite = k.known->sprite;
    if (std::string_view(k.known->word) == "debris" && lower.find("metal") != std::string::npos) k.sprite = "world/debris_metal";
    if (std::string_view(k.known->word) == "pile") {
      if (lower.find("metal") != std::string::npos) k.sprite = "world/pile_metal";
      if (lower.find("fish") != std::string::npos || lower.find("food") != std::string::npos) k.sprite = "world/pile_fish";
    }
  }
  k.rendered = !o->CompareTag("Untagged") || o->GetComponent<Renderer>();
  return k;
}

}  // namespace

const WalkMemory::Kind& WalkMemory::KindOf(GameObject* o) {
  ++walked;
  Kind& k = kinds[o];
  if (k.anchor.get() == o->anchor().get() && k.changes == o->changes()) return k;
  k = ReadKind(o);
  k.anchor = o->anchor();
  k.changes = o->changes();
  return k;
}

namespace {

class SceneWalk {
 public:
  SceneWalk(const WorldView& view, double seconds, Vec2 pointer, const double stock[3], WalkMemory& memory,
            std::vector<WorldPiece>& pieces)
      : view_(view), seconds_(seconds), pointer_(pointer), wood_(stock[0]), metal_(stock[1]), food_(stock[2]), memory_(memory),
        pieces_(pieces), objects_(memory.objects) {
    objects_.resize(pieces_.size());
  }
  void Walk(GameObject* o, bool insideBuilding);
  void AddDecor();
  void CollectOverlays();
  // The pieces past those the walk filled in were the last frame's.
  void Finish() {
    pieces_.resize(count_);
    objects_.resize(count_);
  }

  std::vector<WorldOverlay> overlays_;
  bool haveRaft_ = false;
  float raft_[4] = {0, 0, 0, 0};  // x0, z0, x1, z1

 private:
  void AddBuilding(GameObject* o, const BuildSceneBase& b);
  void AddSurvivor(GameObject* o);
  void AddFigure(GameObject* o);
  // The next piece, standing for `o`: filled in where the last frame's piece in its place was
  // (valid until the next is added).
  WorldPiece& Add(const GameObject* o, WorldPiece::Kind kind) {
    if (count_ == pieces_.size()) {
      pieces_.emplace_back();
      objects_.emplace_back();
    } else {
      pieces_[count_].Renew();
    }
    objects_[count_] = o;
    WorldPiece& p = pieces_[count_++];
    p.kind = kind;
    return p;
  }
  // A standing figure's piece at its place, the size of a survivor.
  WorldPiece& Figure(GameObject* o, WorldPiece::Kind kind);
  // A piece of decor for `o`, drawn with `sprite`, still to be placed.
  WorldPiece& Decor(const GameObject* o, const char* sprite) {
    WorldPiece& p = Add(o, WorldPiece::Kind::Decor);
    p.name = o->name();
    p.sprite = sprite;
    return p;
  }
  void AddParticles(GameObject* o, const ParticleSystem& ps);

  WorldView view_;
  double seconds_ = 0;
  Vec2 pointer_{-1, -1};
  double wood_ = 0, metal_ = 0, food_ = 0;
  WalkMemory& memory_;
  std::vector<WorldPiece>& pieces_;
  std::vector<const GameObject*>& objects_;
  std::size_t count_ = 0;  // pieces filled in this frame
};

}  // namespace

const Job* JobFor(std::string_view words) {
  // First match wins: longer names before the words inside them ("SpoonNet" is a fishing net).
  static constexpr Job kJobs[] = {
      {"spoonnet", "fish", "world/prop_rod", Rgba(70, 160, 225, 255)},
      {"explore", "explore", "world/prop_rod", Rgba(90, 200, 170, 255)},
      {"sleep", "sleep", "world/prop_bed", Rgba(150, 120, 220, 255)},
      {"bed", "sleep", "world/prop_bed", Rgba(150, 120, 220, 255)},
      {"cook", "cook", "world/prop_pan", Rgba(230, 90, 70, 255)},
      {"pan", "cook", "world/prop_pan", Rgba(230, 90, 70, 255)},
      {"spatula", "cook", "world/prop_pan", Rgba(230, 90, 70, 255)},
      {"knife", "cook", "world/prop_pan", Rgba(230, 90, 70, 255)},
      {"spoon", "cook", "world/prop_pan", Rgba(230, 90, 70, 255)},
      {"plate", "eat", "world/prop_fish", Rgba(245, 170, 70, 255)},
      {"chef", "cook", "world/prop_pan", Rgba(230, 90, 70, 255)},
      {"porter", "carry", "world/prop_box", Rgba(240, 200, 70, 255)},
      {"kitchen", "cook", "world/prop_pan", Rgba(230, 90, 70, 255)},
      {"eat", "eat", "world/prop_fish", Rgba(245, 170, 70, 255)},
      {"fish", "fish", "world/prop_fish", Rgba(70, 160, 225, 255)},
      {"rod", "fish", "world/prop_rod", Rgba(70, 160, 225, 255)},
      {"metal", "metal", "world/prop_metal", Rgba(160, 170, 180, 255)},
      {"wood", "wood", "world/prop_wood", Rgba(190, 130, 70, 255)},
      {"material", "wood", "world/prop_wood", Rgba(190, 130, 70, 255)},
      {"hook", "wood", "world/prop_rod", Rgba(190, 130, 70, 255)},
      {"carry", "carry", "world/prop_box", Rgba(240, 200, 70, 255)},
      {"box", "carry", "world/prop_box", Rgba(240, 200, 70, 255)},
  };
  const std::string w = Lower(words);
  for (const Job& j : kJobs) {
    if (w.find(j.word) != std::string::npos) return &j;
  }
  return nullptr;
}

bool ShowsPlaceholder(const GameObject* o, bool insideBuilding) {
  if (!o || o->rectTransform() || insideBuilding) return false;
  const WalkMemory::Kind k = ReadKind(o);
  return k.is == WalkMemory::Kind::Is::Other && !k.mesh && !k.known && k.rendered;
}

bool DrawsItsChildren(const GameObject* o, bool insideBuilding) {
  if (!o || o->rectTransform()) return false;
  const WalkMemory::Kind k = ReadKind(o);
  switch (k.is) {
    case WalkMemory::Kind::Is::Building:
      return !k.mesh;
    case WalkMemory::Kind::Is::Other:
      if (k.mesh) return false;
      return !k.known || !(k.rendered || !insideBuilding);
    default:
      return false;
  }
}

const char* ParticleSprite(std::string_view effect) {
  const std::string name = Lower(effect);
  if (name.find("smoke") != std::string::npos) return "world/fx_smoke";
  if (name.find("footprint") != std::string::npos) return "world/fx_footprint";
  if (name.find("cash") != std::string::npos || name.find("money") != std::string::npos) return "world/fx_coin";
  return "world/fx_spark";
}

Vec2 OverSurvivor(const WorldView& view_, const Transform& foot, Vec3 world) {
  const Vec3 at = foot.position();
  const Vec2 base = view_.Project(at).screen;
  const Vec2 shown = view_.Project(world).screen;
  const float figure = Vec2::Distance(view_.Project(at + Vec3{0, kFigureUnits, 0}).screen, base);
  if (figure < 1e-3f) return shown;
  // Stretched from the foot as the picture is stretched over the figure.
  return base + (shown - base) * (kSurvivorUnits * view_.PixelsPerUnit() / figure);
}

void SceneWalk::CollectOverlays() {
  overlays_.clear();
  if (WorldLabels::IsNull()) return;
  const WorldLabels* labels = WorldLabels::Instance();
  auto seen = [](const Handle<Transform>& follow) { return follow && follow->gameObject()->activeInHierarchy(); };
  for (const auto& [follow, bar] : labels->stateBars()) {
    if (!bar || !bar->shown || !seen(bar->follow)) continue;
    WorldOverlay o;
    o.kind = WorldOverlay::Kind::Bar;
    o.screen = OverSurvivor(view_, *bar->follow, bar->position);
    o.a = Clamp01(bar->hunger.value);
    o.b = Clamp01(bar->stamina.value);
    o.owner = bar->follow->gameObject()->name();
    overlays_.push_back(std::move(o));
  }
  for (const auto& [follow, bubble] : labels->bubbles()) {
    if (!seen(bubble.follow) || bubble.scale <= 0.01f) continue;
    WorldOverlay o;
    o.kind = WorldOverlay::Kind::Bubble;
    o.screen = OverSurvivor(view_, *bubble.follow, bubble.position);
    o.a = bubble.scale;
    o.sprite = "emoji_" + std::string(EnumName(bubble.type));
    o.owner = bubble.follow->gameObject()->name();
    overlays_.push_back(std::move(o));
  }
  for (const auto& t : labels->floatingTexts()) {
    WorldOverlay o;
    o.kind = WorldOverlay::Kind::Value;
    o.screen = t.follow ? OverSurvivor(view_, *t.follow, t.position) : view_.Project(t.position).screen;
    o.a = t.alpha;
    o.text = t.text;
    if (t.follow) o.owner = t.follow->gameObject()->name();
    o.colour = t.kind == WorldLabels::FloatKind::Hunger    ? Rgba(245, 160, 60, 255)
               : t.kind == WorldLabels::FloatKind::Stamina ? Rgba(90, 180, 245, 255)
                                                           : Rgba(130, 225, 100, 255);
    overlays_.push_back(std::move(o));
  }
}
void SceneWalk::Walk(GameObject* o, bool insideBuilding) {
  if (!o || !o->activeInHierarchy() || o->rectTransform()) return;
  using Is = WalkMemory::Kind::Is;
  const WalkMemory::Kind& kind = memory_.KindOf(o);
  switch (kind.is) {
    case Is::Survivor:
      if (view_.Sees(o->layer())) AddSurvivor(o);
      return;  // its props are read with it
    case Is::Camera:
      return;
    case Is::Effect:
      // An effect shows its live particles, each a moment's picture where it was played; the
      // effect's object itself is no picture.
      if (view_.Sees(o->layer())) AddParticles(o, *kind.effect);
      return;
    case Is::Arrow:
      // The task arrow over a building: the mission it points to waits for a tap.
      if (view_.Sees(o->layer())) {
        WorldPiece& p = Decor(o, "world/task_arrow");
        const float bob = 0.25f * std::sin(static_cast<float>(seconds_) * 3);
        p.at = view_.Project(o->transform()->position() + Vec3{0, bob, 0});
        p.width = 1.4f * view_.PixelsPerUnit();
        p.height = p.width * 1.25f;
        p.anchor = {0.5f, 1.0f};
      }
      return;
    case Is::Tip:
      // An upgrade preview's marker: where the next unit will stand.
      if (view_.Sees(o->layer())) {
        WorldPiece& p = Decor(o, "world/tip_marker");
        p.at = view_.Project(o->transform()->position());
        p.width = 1.6f * view_.PixelsPerUnit();
        p.height = p.width;
        p.anchor = {0.5f, 0.75f};
        p.alpha = 0.85f + 0.15f * std::sin(static_cast<float>(seconds_) * 4);
      }
      return;
    case Is::Figure:
      // The scene's display figures (the coach, the swimmer) stand as people do.
      if (view_.Sees(o->layer())) AddFigure(o);
      return;
    case Is::Building:
      if (view_.Sees(o->layer())) AddBuilding(o, *kind.building);
      insideBuilding = true;
      break;
    case Is::Other:
      if (!view_.Sees(o->layer())) break;
      {
        // A holder that only carries others (the boat's lanes and the boat under them) is looked
        // through, not drawn in their place.
        const bool holder = !kind.rendered && o->transform()->childCount() > 0;
        if (kind.known && (kind.rendered || (!insideBuilding && !holder))) {
          WorldPiece& p = Decor(o, kind.sprite);
          p.at = view_.Project(o->transform()->position());
          const float ppu = view_.PixelsPerUnit();
          const Vec3 s = o->transform()->lossyScale();
          p.width = kind.known->units * ppu * std::max(0.2f, std::fabs(s.x));
          p.height = p.width * 0.75f;
          p.anchor = {0.5f, 0.8f};
          if (std::string_view(kind.known->sprite) == "world/task_arrow") {
            // The task arrow stands on its point, bobbing just under the building's name.
            p.height = p.width * 128.0f / 96.0f;
            p.anchor = {0.5f, 1.0f};
            p.at.screen.y -= ppu * (1.8f + 0.15f * std::sin(static_cast<float>(seconds_) * 3.0f));
          }
          return;
        }
        // A mesh built at run time (the foam ring round the hull): the window draws the foam
        // along the raft's edge its own way.
        if (kind.mesh) return;
        // Something the window has no picture for: a labelled placeholder where it stands.
        if (!insideBuilding && !kind.known && kind.rendered) {
          WorldPiece& p = Add(o, WorldPiece::Kind::Unknown);
          p.name = o->name();
          p.at = view_.Project(o->transform()->position());
          const Vec3 s = o->transform()->lossyScale();
          const float ppu = view_.PixelsPerUnit();
          p.width = std::max(std::fabs(s.x) * ppu, 8.0f);
          p.height = std::max(std::fabs(s.y) * ppu, 8.0f);
          p.anchor = {0.5f, 0.5f};
          p.tint = TagColour(o->tag());
        }
      }
      break;
  }
  for (Transform* child : o->transform()->children()) Walk(child->gameObject(), insideBuilding);
}

void SceneWalk::AddBuilding(GameObject* o, const BuildSceneBase& b) {
  WorldPiece& p = Add(o, WorldPiece::Kind::Building);
  p.name = o->name();
  const int id = b.unitId;
  std::string type = o->name();
  if (id >= 10 && id < 100) {
    const std::string n = ToName(static_cast<BuildingType>(id));
    if (!n.empty()) type = n;
  }
  const int level = b.IsUnlock() ? std::clamp(b.level, 1, 5) : 0;
  p.sprite = "world/building_" + type + "_" + std::to_string(level);
  p.level = level;
  const Vec3 pos = o->transform()->position();
  p.at = view_.Project(pos);
  const Vec3 s = o->transform()->lossyScale();
  p.width = p.height = kBuildingUnits * view_.PixelsPerUnit() * std::max(0.2f, std::fabs(s.x));
  p.anchor = {0.5f, 232.0f / 256.0f};
  // The name from the building's data, translated; its level in the pack's words.
  std::string nameKey;
  if (!UpgradeManager::IsNull()) {
    if (BuildingModel* m = UpgradeManager::Instance()->GetBuildingData(id)) nameKey = m->name;
  }
  std::string label = Translated(nameKey);
  if (level > 0) {
    std::string lv = Translated("Text_lv");
    if (!lv.empty()) label += (label.empty() ? "" : " ") + lv + std::to_string(b.level);
  }
  p.label = std::move(label);
  p.labelAt = level == 0 ? 0.22f : 0.5f - 0.04f * static_cast<float>(level);
  // The raft reaches a little past every building.
  const float m = kBuildingUnits * 0.55f;
  if (!haveRaft_) {
    raft_[0] = pos.x - m;
    raft_[1] = pos.z - m;
    raft_[2] = pos.x + m;
    raft_[3] = pos.z + m;
    haveRaft_ = true;
  } else {
    raft_[0] = std::min(raft_[0], pos.x - m);
    raft_[1] = std::min(raft_[1], pos.z - m);
    raft_[2] = std::max(raft_[2], pos.x + m);
    raft_[3] = std::max(raft_[3], pos.z + m);
  }
}

void SceneWalk::AddParticles(GameObject* o, const ParticleSystem& ps) {
  const char* sprite = ParticleSprite(o->name());
  const float ppu = view_.PixelsPerUnit();
  int k = 0;
  for (const Particle& particle : ps.particles()) {
    const float life = particle.lifetime > 0 ? Clamp01(particle.age / particle.lifetime) : 1;
    WorldPiece& p = Decor(o, sprite);
    p.name += "/particle";
    // A burst spreads a little as it fades, each particle on its own side.
    const float spread = 0.4f + 0.8f * life;
    const float a = static_cast<float>(k++) * 2.39996f;
    const Vec3 at = ps.WorldPosition(particle) + Vec3{std::cos(a) * spread, 0.6f * life, std::sin(a) * spread};
    p.at = view_.Project(at);
    p.width = p.height = 0.7f * ppu * std::max(0.2f, std::fabs(o->transform()->lossyScale().x));
    p.anchor = {0.5f, 0.5f};
    p.alpha = 1 - life;
  }
}

WorldPiece& SceneWalk::Figure(GameObject* o, WorldPiece::Kind kind) {
  WorldPiece& p = Add(o, kind);
  p.name = o->name();
  p.sprite = "world/survivor";
  p.at = view_.Project(o->transform()->position());
  p.height = kSurvivorUnits * view_.PixelsPerUnit();
  p.width = p.height * (64.0f / 96.0f);
  p.anchor = {0.5f, 92.0f / 96.0f};
  return p;
}

void SceneWalk::AddFigure(GameObject* o) { Figure(o, WorldPiece::Kind::Decor).tint = Rgba(235, 150, 80, 255); }

void SceneWalk::AddSurvivor(GameObject* o) {
  WorldPiece& p = Figure(o, WorldPiece::Kind::Survivor);
  ++memory_.seen;
  // What it does: the animation it shows, then the names of what it carries.
  bool walking = false;
  // What it holds says most; then what it is doing, and at which work.
  auto* c = o->GetComponent<Character>();
  CharacterBody* body = c ? c->characterBody.get() : nullptr;
  if (!c) body = o->GetComponentInChildren<CharacterBody>();
  Animator* anim = c ? c->animator.get() : nullptr;
  if (!c) anim = o->GetComponentInChildren<Animator>();
  const Job* job = nullptr;
  bool walkWords = false;
  auto read = [&](std::string& words) {
    job = JobFor(words);
    if (!job) {
      const std::string w = Lower(words);
      walkWords = w.find("walk") != std::string::npos || w.find("run") != std::string::npos || w.find("move") != std::string::npos;
    }
  };
  auto heldWords = [&](std::string& words) {
    if (!body) return;
    for (const auto& [prop, held] : body->NowShowList) {
      if (held && held->activeInHierarchy()) words += " " + std::string(EnumName(prop));
    }
  };
  if (c) {
    walking = c->IsWalking();
    std::uint64_t props = 0;
    bool bits = true;  // every prop shown has a bit of its own
    if (body) {
      for (const auto& [prop, held] : body->NowShowList) {
        const int n = static_cast<int>(prop);
        bits = bits && n >= 0 && n < 64;
        if (bits && held && held->activeInHierarchy()) props |= std::uint64_t{1} << n;
      }
    }
    const std::string_view animation = anim ? anim->showing().name : std::string_view();
    WalkMemory::Job& last = memory_.jobs[o];
    const int behaviour = static_cast<int>(c->behaviorType), work = static_cast<int>(c->workType);
    if (!bits || last.props != props || last.behaviour != behaviour || last.work != work || last.animation != animation) {
      std::string words;
      heldWords(words);
      if (c->behaviorType == CharBehaviorType::Work) {
        words += c->workType == WorkType::Chef ? " cook" : " " + std::string(EnumName(c->workType));
      } else if (c->behaviorType == CharBehaviorType::Eat || c->behaviorType == CharBehaviorType::Sleep) {
        words += " " + std::string(EnumName(c->behaviorType));
      }
      if (anim) words += " " + std::string(animation);
      read(words);
      last.props = bits ? props : ~std::uint64_t{0};
      last.behaviour = behaviour;
      last.work = work;
      last.animation.assign(animation);
      last.job = job;
      last.walkWords = walkWords;
    }
    job = last.job;
    walkWords = last.walkWords;
    // Its own face over the common body: the portrait of the model it wears.
    if (c->model) {
      if (last.head.empty() || last.model != c->model->name()) {
        last.model = c->model->name();
        last.head = "Head_" + last.model;
      }
      p.head = last.head;
    }
  } else {
    // Without a character, the names of what hangs on it tell.
    std::string words;
    heldWords(words);
    if (anim) words += " " + std::string(anim->showing().name);
    for (Transform* t : o->transform()->children()) {
      if (t->gameObject()->activeSelf()) words += " " + t->gameObject()->name();
    }
    read(words);
  }
  p.tint = Rgba(120, 200, 190, 255);
  p.job = "idle";
  if (job) {
    p.tint = job->shirt;
    p.prop = job->prop;
    p.job = job->name;
  } else if (walking || walkWords) {
    p.job = "walk";
  }
  p.walking = walking || p.job == "walk";
  // It faces the way it heads: left on screen mirrors the picture.
  const Vec3 ahead = o->transform()->position() + o->transform()->rotation() * Vec3{0, 0, 1};
  p.mirrored = view_.Project(ahead).screen.x - p.at.screen.x < -0.2f * view_.PixelsPerUnit();
  // Its name shows while the pointer is over it: a hundred names at once would bury the raft.
  if (c && !c->cName.empty()) {
    const Vec2 g = p.at.screen;
    const float x0 = g.x - p.width * p.anchor.x, top = g.y + p.height * p.anchor.y;
    if (pointer_.x >= x0 && pointer_.x <= x0 + p.width && pointer_.y <= top && pointer_.y >= top - p.height) {
      p.label = c->cName;
      p.labelAt = -0.04f;
    }
  }
}

void SceneWalk::AddDecor() {
  const float ppu = view_.PixelsPerUnit();
  // The walk's pieces; past them the vector still holds what the last frame had there.
  const std::size_t count = count_;
  for (std::size_t i = 0; i < count; ++i) {
    if (pieces_[i].kind != WorldPiece::Kind::Building || pieces_[i].sprite.ends_with("_0")) continue;
    // Copies: the pieces added below may move the vector.
    struct {
      const GameObject* object;
      std::string name;
      int level;
    } const b{objects_[i], pieces_[i].name, pieces_[i].level};
    const Vec3 pos = b.object->transform()->position();
    // Once the building's own scene shows piles or flotsam of its own, ours stand aside.
    auto hasOwn = [&](std::string_view what) {
      for (std::size_t k = 0; k < count; ++k) {
        const WorldPiece& d = pieces_[k];
        if (d.kind != WorldPiece::Kind::Decor || d.sprite.find(what) == std::string::npos) continue;
        for (const Transform* t = objects_[k]->transform()->parent(); t; t = t->parent()) {
          if (t == b.object->transform()) return true;
        }
      }
      return false;
    };
    const bool ownPiles = hasOwn("pile_");
    auto pile = [&](const char* sprite, double amount, float dx, float dz) {
      const float k = PileScale(amount);
      if (k <= 0 || ownPiles) return;
      WorldPiece& p = Add(b.object, WorldPiece::Kind::Decor);
      p.name.append(b.name).append("/").append(sprite + 6);
      p.sprite = sprite;
      p.at = view_.Project({pos.x + dx, 0, pos.z + dz});
      p.width = 2.4f * k * ppu;
      p.height = p.width * 100.0f / 128.0f;
      p.anchor = {0.5f, 0.92f};
    };
    if (b.name == "Warehouse") {
      pile("world/pile_wood", wood_, 2.6f, -2.2f);
      pile("world/pile_metal", metal_, -2.6f, -2.2f);
    } else if (b.name == "CatchFish" || b.name == "Kitchen") {
      pile("world/pile_fish", food_, b.name == "Kitchen" ? -2.6f : 2.6f, -2.2f);
    } else if (b.name == "Discovery") {
      // The boat at its dock, unless the scene has its own boat to show (then that one sails).
      bool ownBoat = false;
      std::vector<const Transform*> open{b.object->transform()};
      while (!open.empty() && !ownBoat) {
        const Transform* t = open.back();
        open.pop_back();
        for (Transform* c : t->children()) {
          if (Lower(c->gameObject()->name()).find("boat") != std::string::npos) ownBoat = true;
          open.push_back(c);
        }
      }
      if (!ownBoat) {
        WorldPiece& p = Add(b.object, WorldPiece::Kind::Decor);
        p.name.append(b.name).append("/boat");
        p.sprite = "world/boat";
        p.at = view_.Project({pos.x + 1.3f, 0, pos.z - 0.4f + 0.08f * std::sin(static_cast<float>(seconds_) * 1.1f)});
        p.width = (3.2f + 0.25f * static_cast<float>(std::clamp(b.level, 1, 5))) * ppu;
        p.height = p.width * 192.0f / 256.0f;
        p.anchor = {0.5f, 176.0f / 192.0f};
      }
    } else if (b.name == "CatchMaterial" && !hasOwn("debris_")) {
      // Flotsam drifting towards the hook, outside the raft's edge.
      static constexpr const char* kinds[] = {"world/debris_wood", "world/debris_metal", "world/debris_barrel"};
      for (int d = 0; d < 3; ++d) {
        const float cycle = 14.0f;
        const float t = std::fmod(static_cast<float>(seconds_) / cycle + static_cast<float>(d) / 3.0f, 1.0f);
        WorldPiece& p = Add(b.object, WorldPiece::Kind::Decor);
        p.name.append(b.name).append("/debris_").append(std::to_string(d));
        p.sprite = kinds[d];
        // Along the raft's outer edge, coming in from far off towards the hook.
        const float x = pos.x - kBuildingUnits * 0.55f - 1.0f + 0.35f * std::sin(static_cast<float>(seconds_) * 0.9f + d);
        const float z = pos.z - 1.0f + 14.0f * (1 - t);
        p.at = view_.Project({x, 0, z});
        p.width = 1.6f * ppu;
        p.height = p.width * 0.5f;
        p.anchor = {0.5f, 0.7f};
        p.alpha = std::min({1.0f, t * 5, (1 - t) * 5});  // fades in far out, out as it is hooked
      }
    }
  }
}

WorldScene::WorldScene() : memory_(std::make_unique<WalkMemory>()) {}
WorldScene::~WorldScene() = default;

void WorldScene::Build(const WorldView& view, double seconds, Vec2 pointer, bool records) {
  ++frames_;
  // The lists keep their room from frame to frame; the pieces are filled in where they stand.
  frame_.order.clear();
  frame_.overlays.clear();
  frame_.buildings.clear();
  frame_.haveRaft = false;
  std::fill(std::begin(frame_.raft), std::end(frame_.raft), 0.0f);
  frame_.view = view;
  frame_.seconds = seconds;
  frame_.records = records;
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) {
    frame_.pieces.clear();
    return;
  }
  // The wallet is the game's once a world runs; before that there is no stock to show.
  if (frames_ % 30 == 1 || frames_ < 3) {
    const bool playing = rt->FindObjectOfType<GameManager>();
    wood_ = playing ? Stock("Wood") : 0;
    metal_ = playing ? Stock("Metal") : 0;
    food_ = playing ? Stock("Food") : 0;
  }
  const double stock[3] = {wood_, metal_, food_};
  memory_->walked = memory_->seen = 0;
  SceneWalk walk(view, seconds, pointer, stock, *memory_, frame_.pieces);
  for (Scene* scene : rt->loadedScenes()) {
    if (!scene) continue;
    for (GameObject* root : scene->GetRootGameObjects()) walk.Walk(root, false);
  }
  // Those gone are forgotten now and then; a read kept for an object gone costs only its room.
  if (memory_->kinds.size() > 2 * memory_->walked + 256) memory_->kinds.clear();
  if (memory_->jobs.size() > 2 * memory_->seen + 64) memory_->jobs.clear();
  walk.AddDecor();
  walk.Finish();
  walk.CollectOverlays();
  const std::vector<WorldPiece>& pieces = frame_.pieces;
  // Far to near; at the same depth, higher on the screen first. The pieces stay where they are
  // (they are heavy to move); their order is kept beside them.
  std::vector<std::uint32_t>& order = frame_.order;
  order.resize(pieces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&pieces](std::uint32_t ia, std::uint32_t ib) {
    const WorldPiece& a = pieces[ia];
    const WorldPiece& b = pieces[ib];
    if (std::fabs(a.at.depth - b.at.depth) > 1e-3f) return a.at.depth > b.at.depth;
    return a.at.screen.y > b.at.screen.y;
  });
  const Vec2 screen = view.screenSize;
  const float t = static_cast<float>(seconds);
  for (std::size_t i = 0; i < frame_.pieces.size(); ++i) {
    WorldPiece& w = frame_.pieces[i];
    const GameObject* object = memory_->objects[i];
    if (!object) continue;
    // Who it stands for, for the record and for taps on a building.
    if (records || w.kind == WorldPiece::Kind::Building) {
      std::string path = object->name();
      for (Transform* tr = object->transform()->parent(); tr; tr = tr->parent()) path = tr->gameObject()->name() + "/" + path;
      w.path = w.kind == WorldPiece::Kind::Decor && w.name != object->name() ? path + w.name.substr(w.name.find('/')) : path;
      w.tag = object->tag();
    }
    w.place = object->transform()->position();
    // Where its picture goes, top left origin while it is worked out; a walker steps.
    const Vec2 g{w.at.screen.x, screen.y - w.at.screen.y};
    float lift = 0;
    if (w.kind == WorldPiece::Kind::Survivor && w.walking) {
      lift = std::fabs(std::sin(t * 9 + Unit(Hash(w.name)) * 6.283f)) * w.height * 0.05f;
    }
    const Vec2 lo{g.x - w.width * w.anchor.x, g.y - w.height * w.anchor.y - lift};
    const Vec2 hi{lo.x + w.width, lo.y + w.height};
    w.onScreen = !(hi.x < 0 || hi.y < 0 || lo.x > screen.x || lo.y > screen.y);
    w.box = {lo.x, screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
    w.lo = lo;
    w.hi = hi;
    w.hovered = pointer.x >= lo.x && pointer.x <= hi.x && screen.y - pointer.y >= lo.y && screen.y - pointer.y <= hi.y;
  }
  for (const std::uint32_t i : order) {
    const WorldPiece& w = frame_.pieces[i];
    if (w.onScreen && w.kind == WorldPiece::Kind::Building && !w.path.empty()) frame_.buildings.push_back({w.path, w.place, w.box});
  }
  frame_.overlays = std::move(walk.overlays_);
  const float ppu = view.PixelsPerUnit();
  for (WorldOverlay& o : frame_.overlays) {
    const Vec2 c{o.screen.x, screen.y - o.screen.y};
    o.onScreen = !(c.x < -60 || c.y < -60 || c.x > screen.x + 60 || c.y > screen.y + 60);
    o.lo = o.hi = c;
    if (o.kind == WorldOverlay::Kind::Bar) {
      // Hunger over stamina, each a meter in the track.
      o.w = std::max(ppu * 1.3f, 28.0f);
      o.h = std::max(ppu * 0.16f, 5.0f);
      o.lo = {c.x - o.w / 2 - 2, c.y - 2};
      o.hi = {c.x + o.w / 2 + 2, c.y + 2 * o.h + 3};
    } else if (o.kind == WorldOverlay::Kind::Bubble) {
      o.w = std::max(ppu * 1.2f, 30.0f) * o.a;
      o.h = o.w * 56.0f / 64.0f;
      o.lo = {c.x - o.w / 2, c.y - o.h};
      o.hi = {c.x + o.w / 2, c.y};
    }
  }
  frame_.haveRaft = walk.haveRaft_;
  std::copy(std::begin(walk.raft_), std::end(walk.raft_), std::begin(frame_.raft));
}

}  // namespace driftholm::view
