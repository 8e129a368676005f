#include "window/WorldPainter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Mesh.h"
#include "engine/Particles.h"
#include "engine/GameObject.h"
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
#include "game/buildings/Ids.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/ui/LanguageManager.h"

namespace driftholm::window {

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
// The same for a cell of the sea's grid, without building a name per cell every frame.
std::uint32_t CellHash(int x, int z) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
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

const WorldPainter::Job* WorldPainter::JobFor(std::string_view words) {
  // First match wins: longer names before the words inside them ("SpoonNet" is a fishing net).
  static constexpr Job kJobs[] = {
      {"spoonnet", "fish", "world/prop_rod", IM_COL32(70, 160, 225, 255)},
      {"explore", "explore", "world/prop_rod", IM_COL32(90, 200, 170, 255)},
      {"sleep", "sleep", "world/prop_bed", IM_COL32(150, 120, 220, 255)},
      {"bed", "sleep", "world/prop_bed", IM_COL32(150, 120, 220, 255)},
      {"cook", "cook", "world/prop_pan", IM_COL32(230, 90, 70, 255)},
      {"pan", "cook", "world/prop_pan", IM_COL32(230, 90, 70, 255)},
      {"spatula", "cook", "world/prop_pan", IM_COL32(230, 90, 70, 255)},
      {"knife", "cook", "world/prop_pan", IM_COL32(230, 90, 70, 255)},
      {"spoon", "cook", "world/prop_pan", IM_COL32(230, 90, 70, 255)},
      {"plate", "eat", "world/prop_fish", IM_COL32(245, 170, 70, 255)},
      {"chef", "cook", "world/prop_pan", IM_COL32(230, 90, 70, 255)},
      {"porter", "carry", "world/prop_box", IM_COL32(240, 200, 70, 255)},
      {"kitchen", "cook", "world/prop_pan", IM_COL32(230, 90, 70, 255)},
      {"eat", "eat", "world/prop_fish", IM_COL32(245, 170, 70, 255)},
      {"fish", "fish", "world/prop_fish", IM_COL32(70, 160, 225, 255)},
      {"rod", "fish", "world/prop_rod", IM_COL32(70, 160, 225, 255)},
      {"metal", "metal", "world/prop_metal", IM_COL32(160, 170, 180, 255)},
      {"wood", "wood", "world/prop_wood", IM_COL32(190, 130, 70, 255)},
      {"material", "wood", "world/prop_wood", IM_COL32(190, 130, 70, 255)},
      {"hook", "wood", "world/prop_rod", IM_COL32(190, 130, 70, 255)},
      {"carry", "carry", "world/prop_box", IM_COL32(240, 200, 70, 255)},
      {"box", "carry", "world/prop_box", IM_COL32(240, 200, 70, 255)},
  };
  const std::string w = Lower(words);
  for (const Job& j : kJobs) {
    if (w.find(j.word) != std::string::npos) return &j;
  }
  return nullptr;
}

void WorldPainter::Prepare(const WorldView& view, double seconds, Vec2 pointer, FontSet& fonts) {
  view_ = view;
  seconds_ = seconds;
  pointer_ = pointer;
  pieces_.clear();
  order_.clear();
  haveRaft_ = false;
  ++frames_;
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  for (Scene* scene : rt->loadedScenes()) {
    if (!scene) continue;
    for (GameObject* root : scene->GetRootGameObjects()) Walk(root, false);
  }
  AddDecor();
  // Far to near; at the same depth, higher on the screen first. The pieces stay where they are
  // (they are heavy to move); their order is kept beside them.
  order_.resize(pieces_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t ia, std::uint32_t ib) {
    const Piece& a = pieces_[ia];
    const Piece& b = pieces_[ib];
    if (std::fabs(a.at.depth - b.at.depth) > 1e-3f) return a.at.depth > b.at.depth;
    return a.at.screen.y > b.at.screen.y;
  });
  for (const Piece& p : pieces_) {
    if (!p.label.empty()) fonts.Want(p.label);
  }
  CollectOverlays(fonts);
}

Vec2 WorldPainter::OverSurvivor(const Transform& foot, Vec3 world) const {
  const Vec3 at = foot.position();
  const Vec2 base = view_.Project(at).screen;
  const Vec2 shown = view_.Project(world).screen;
  const float figure = Vec2::Distance(view_.Project(at + Vec3{0, kFigureUnits, 0}).screen, base);
  if (figure < 1e-3f) return shown;
  // Stretched from the foot as the picture is stretched over the figure.
  return base + (shown - base) * (kSurvivorUnits * view_.PixelsPerUnit() / figure);
}

void WorldPainter::CollectOverlays(FontSet& fonts) {
  overlays_.clear();
  if (WorldLabels::IsNull()) return;
  const WorldLabels* labels = WorldLabels::Instance();
  auto seen = [](const Handle<Transform>& follow) { return follow && follow->gameObject()->activeInHierarchy(); };
  for (const auto& [follow, bar] : labels->stateBars()) {
    if (!bar || !bar->shown || !seen(bar->follow)) continue;
    Overlay o;
    o.kind = Overlay::Kind::Bar;
    o.screen = OverSurvivor(*bar->follow, bar->position);
    o.a = Clamp01(bar->hunger.value);
    o.b = Clamp01(bar->stamina.value);
    o.owner = bar->follow->gameObject()->name();
    overlays_.push_back(std::move(o));
  }
  for (const auto& [follow, bubble] : labels->bubbles()) {
    if (!seen(bubble.follow) || bubble.scale <= 0.01f) continue;
    Overlay o;
    o.kind = Overlay::Kind::Bubble;
    o.screen = OverSurvivor(*bubble.follow, bubble.position);
    o.a = bubble.scale;
    o.sprite = "emoji_" + std::string(EnumName(bubble.type));
    o.owner = bubble.follow->gameObject()->name();
    overlays_.push_back(std::move(o));
  }
  for (const auto& t : labels->floatingTexts()) {
    Overlay o;
    o.kind = Overlay::Kind::Value;
    o.screen = t.follow ? OverSurvivor(*t.follow, t.position) : view_.Project(t.position).screen;
    o.a = t.alpha;
    o.text = t.text;
    if (t.follow) o.owner = t.follow->gameObject()->name();
    o.colour = t.kind == WorldLabels::FloatKind::Hunger    ? IM_COL32(245, 160, 60, 255)
               : t.kind == WorldLabels::FloatKind::Stamina ? IM_COL32(90, 180, 245, 255)
                                                           : IM_COL32(130, 225, 100, 255);
    fonts.Want(o.text);
    overlays_.push_back(std::move(o));
  }
}

void WorldPainter::DrawOverlays(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) const {
  ImDrawList& list = *pen.list;
  const float ppu = view_.PixelsPerUnit();
  const Vec2 screen = view_.screenSize;
  for (const Overlay& o : overlays_) {
    const ImVec2 c = ToImGui(o.screen);
    if (c.x < -60 || c.y < -60 || c.x > screen.x + 60 || c.y > screen.y + 60) continue;
    ImVec2 lo, hi;
    DrawnThing d;
    switch (o.kind) {
      case Overlay::Kind::Bar: {
        // Hunger over stamina, each a fill in its track.
        const float w = std::max(ppu * 1.3f, 28.0f), h = std::max(ppu * 0.16f, 5.0f);
        const ImU32 fills[2] = {IM_COL32(245, 160, 60, 255), IM_COL32(90, 180, 245, 255)};
        const float values[2] = {o.a, o.b};
        lo = {c.x - w / 2 - 2, c.y - 2};
        hi = {c.x + w / 2 + 2, c.y + 2 * h + 3};
        list.AddRectFilled(lo, hi, IM_COL32(20, 24, 32, 200), 3);
        for (int i = 0; i < 2; ++i) {
          ImVec2 blo{c.x - w / 2, c.y + static_cast<float>(i) * (h + 1)}, bhi{c.x + w / 2, blo.y + h};
          // A white meter tinted per meter, rounded at both ends at any fill.
          if (values[i] > 0) pen.DrawSliced("world/meter", blo, {blo.x + std::max(w * values[i], h), bhi.y}, fills[i], h / 16);
        }
        d.kind = DrawnThing::Kind::Image;
        d.sprite = "world/meter";
        break;
      }
      case Overlay::Kind::Bubble: {
        const float w = std::max(ppu * 1.2f, 30.0f) * o.a, h = w * 56.0f / 64.0f;
        lo = {c.x - w / 2, c.y - h};
        hi = {c.x + w / 2, c.y};
        pen.Draw("world/bubble", lo, hi, IM_COL32_WHITE);
        const float e = w * 0.55f;
        const bool art = pen.Draw(o.sprite, {c.x - e / 2, lo.y + h * 0.12f}, {c.x + e / 2, lo.y + h * 0.12f + e}, IM_COL32_WHITE);
        d.kind = DrawnThing::Kind::Image;
        d.sprite = o.sprite;
        d.placeholder = !art;
        break;
      }
      case Overlay::Kind::Value: {
        if (!pen.font || o.text.empty()) continue;
        const float size = 20;
        ImVec2 ts = pen.font->CalcTextSizeA(size, FLT_MAX, 0, o.text.c_str(), o.text.c_str() + o.text.size());
        lo = {c.x - ts.x / 2, c.y - ts.y / 2};
        hi = {lo.x + ts.x, lo.y + ts.y};
        list.AddText(pen.font, size, {lo.x + 1, lo.y + 1.5f}, WithAlpha(IM_COL32(0, 0, 0, 255), 0.6f * o.a), o.text.c_str(),
                     o.text.c_str() + o.text.size());
        list.AddText(pen.font, size, lo, WithAlpha(o.colour, o.a), o.text.c_str(), o.text.c_str() + o.text.size());
        d.kind = DrawnThing::Kind::Text;
        d.text = o.text;
        d.color = {static_cast<float>((o.colour >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f,
                   static_cast<float>((o.colour >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
                   static_cast<float>((o.colour >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f, o.a};
        d.ink = {lo.x, screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
        break;
      }
    }
    if (record) {
      d.name = o.kind == Overlay::Kind::Bar ? "bar" : o.kind == Overlay::Kind::Bubble ? "bubble" : "value";
      d.path = (o.owner.empty() ? std::string("WorldLabels") : o.owner) + "/" + d.name;
      d.worldSpace = true;
      d.bounds = {lo.x, screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
      drawn.push_back(std::move(d));
    }
  }
}

void WorldPainter::Walk(GameObject* o, bool insideBuilding) {
  if (!o || !o->activeInHierarchy() || o->rectTransform()) return;
  // Survivors first, by name: they are most of the scene, and each has many parts to look through.
  if (StartsWith(o->name(), "character_")) {
    if (view_.Sees(o->layer())) AddSurvivor(o);
    return;  // its props are read with it
  }
  if (o->GetComponent<Camera>()) return;
  // An effect shows its live particles, each a moment's picture where it was played; the effect's
  // object itself is no picture.
  if (auto* ps = o->GetComponent<ParticleSystem>()) {
    if (view_.Sees(o->layer())) AddParticles(o, *ps);
    return;
  }
  // The task arrow over a building: the mission it points to waits for a tap.
  if (o->GetComponent<UpgradeArrowSign>()) {
    if (view_.Sees(o->layer())) {
      Piece p;
      p.kind = Piece::Kind::Decor;
      p.object = o;
      p.name = o->name();
      p.sprite = "world/task_arrow";
      const float bob = 0.25f * std::sin(static_cast<float>(seconds_) * 3);
      p.at = view_.Project(o->transform()->position() + Vec3{0, bob, 0});
      p.width = 1.4f * view_.PixelsPerUnit();
      p.height = p.width * 1.25f;
      p.anchor = {0.5f, 1.0f};
      pieces_.push_back(std::move(p));
    }
    return;
  }
  // An upgrade preview's marker: where the next unit will stand.
  if (o->GetComponent<UpgradeTipItem>()) {
    if (view_.Sees(o->layer())) {
      Piece p;
      p.kind = Piece::Kind::Decor;
      p.object = o;
      p.name = o->name();
      p.sprite = "world/tip_marker";
      p.at = view_.Project(o->transform()->position());
      p.width = 1.6f * view_.PixelsPerUnit();
      p.height = p.width;
      p.anchor = {0.5f, 0.75f};
      p.alpha = 0.85f + 0.15f * std::sin(static_cast<float>(seconds_) * 4);
      pieces_.push_back(std::move(p));
    }
    return;
  }
  // The scene's display figures (the coach, the swimmer) stand as people do.
  if (o->GetComponent<CoachAni>() || o->GetComponent<CoachCompetitionAni>()) {
    if (view_.Sees(o->layer())) AddFigure(o);
    return;
  }
  if (auto* b = o->GetComponent<BuildSceneBase>()) {
    if (view_.Sees(o->layer())) AddBuilding(o, *b);
    insideBuilding = true;
  } else if (view_.Sees(o->layer())) {
    const std::string lower = Lower(o->name());
    const Known* known = nullptr;
    for (const Known& k : kKnown) {
      if (lower.find(k.word) != std::string::npos) {
        known = &k;
        break;
      }
    }
    const bool rendered = !o->CompareTag("Untagged") || o->GetComponent<Renderer>() || o->GetComponent<ParticleSystem>();
    // A holder that only carries others (the boat's lanes and the boat under them) is looked
    // through, not drawn in their place.
    const bool holder = !rendered && o->transform()->childCount() > 0;
    if (known && (rendered || (!insideBuilding && !holder))) {
      Piece p;
      p.kind = Piece::Kind::Decor;
      p.object = o;
      p.name = o->name();
      p.sprite = known->sprite;
      if (std::string_view(known->word) == "debris" && lower.find("metal") != std::string::npos) p.sprite = "world/debris_metal";
      if (std::string_view(known->word) == "pile") {
        if (lower.find("metal") != std::string::npos) p.sprite = "world/pile_metal";
        if (lower.find("fish") != std::string::npos || lower.find("food") != std::string::npos) p.sprite = "world/pile_fish";
      }
      p.at = view_.Project(o->transform()->position());
      const float ppu = view_.PixelsPerUnit();
      const Vec3 s = o->transform()->lossyScale();
      p.width = known->units * ppu * std::max(0.2f, std::fabs(s.x));
      p.height = p.width * 0.75f;
      p.anchor = {0.5f, 0.8f};
      if (std::string_view(known->sprite) == "world/task_arrow") {
        // The task arrow stands on its point, bobbing just under the building's name.
        p.height = p.width * 128.0f / 96.0f;
        p.anchor = {0.5f, 1.0f};
        p.at.screen.y -= ppu * (1.8f + 0.15f * std::sin(static_cast<float>(seconds_) * 3.0f));
      }
      pieces_.push_back(std::move(p));
      return;
    }
    // A mesh built at run time (the foam ring round the hull): the window draws the foam along the
    // raft's edge its own way.
    if (o->GetComponent<MeshRenderer>()) return;
    if (ShowsPlaceholder(o, insideBuilding)) {
      // Something the window has no picture for: a labelled placeholder where it stands.
      Piece p;
      p.object = o;
      p.name = o->name();
      p.at = view_.Project(o->transform()->position());
      const Vec3 s = o->transform()->lossyScale();
      const float ppu = view_.PixelsPerUnit();
      p.width = std::max(std::fabs(s.x) * ppu, 8.0f);
      p.height = std::max(std::fabs(s.y) * ppu, 8.0f);
      p.anchor = {0.5f, 0.5f};
      p.tint = TagColour(o->tag());
      pieces_.push_back(std::move(p));
    }
  }
  for (Transform* child : o->transform()->children()) Walk(child->gameObject(), insideBuilding);
}

void WorldPainter::AddBuilding(GameObject* o, const BuildSceneBase& b) {
  Piece p;
  p.kind = Piece::Kind::Building;
  p.object = o;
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
  pieces_.push_back(std::move(p));
}

bool WorldPainter::ShowsPlaceholder(const GameObject* o, bool insideBuilding) {
  if (!o || o->rectTransform() || insideBuilding || StartsWith(o->name(), "character_")) return false;
  if (o->GetComponent<Camera>() || o->GetComponent<ParticleSystem>() || o->GetComponent<UpgradeTipItem>() ||
      o->GetComponent<UpgradeArrowSign>() || o->GetComponent<CoachAni>() || o->GetComponent<CoachCompetitionAni>() ||
      o->GetComponent<BuildSceneBase>() || o->GetComponent<MeshRenderer>()) {
    return false;
  }
  const std::string lower = Lower(o->name());
  for (const Known& k : kKnown) {
    if (lower.find(k.word) != std::string::npos) return false;
  }
  return !o->CompareTag("Untagged") || o->GetComponent<Renderer>();
}

bool WorldPainter::DrawsItsChildren(const GameObject* o, bool insideBuilding) {
  if (!o || o->rectTransform() || StartsWith(o->name(), "character_")) return false;
  if (o->GetComponent<Camera>() || o->GetComponent<ParticleSystem>() || o->GetComponent<UpgradeTipItem>() ||
      o->GetComponent<UpgradeArrowSign>() || o->GetComponent<CoachAni>() || o->GetComponent<CoachCompetitionAni>() ||
      o->GetComponent<MeshRenderer>()) {
    return false;
  }
  if (o->GetComponent<BuildSceneBase>()) return true;
  const std::string lower = Lower(o->name());
  const bool rendered = !o->CompareTag("Untagged") || o->GetComponent<Renderer>();
  for (const Known& k : kKnown) {
    if (lower.find(k.word) != std::string::npos) return !(rendered || !insideBuilding);
  }
  return true;
}

const char* WorldPainter::ParticleSprite(std::string_view effect) {
  const std::string name = Lower(effect);
  if (name.find("smoke") != std::string::npos) return "world/fx_smoke";
  if (name.find("footprint") != std::string::npos) return "world/fx_footprint";
  if (name.find("cash") != std::string::npos || name.find("money") != std::string::npos) return "world/fx_coin";
  return "world/fx_spark";
}

void WorldPainter::AddParticles(GameObject* o, const ParticleSystem& ps) {
  const char* sprite = ParticleSprite(o->name());
  const float ppu = view_.PixelsPerUnit();
  int k = 0;
  for (const Particle& particle : ps.particles()) {
    const float life = particle.lifetime > 0 ? Clamp01(particle.age / particle.lifetime) : 1;
    Piece p;
    p.kind = Piece::Kind::Decor;
    p.object = o;
    p.name = o->name() + "/particle";
    p.sprite = sprite;
    // A burst spreads a little as it fades, each particle on its own side.
    const float spread = 0.4f + 0.8f * life;
    const float a = static_cast<float>(k++) * 2.39996f;
    const Vec3 at = ps.WorldPosition(particle) + Vec3{std::cos(a) * spread, 0.6f * life, std::sin(a) * spread};
    p.at = view_.Project(at);
    p.width = p.height = 0.7f * ppu * std::max(0.2f, std::fabs(o->transform()->lossyScale().x));
    p.anchor = {0.5f, 0.5f};
    p.alpha = 1 - life;
    pieces_.push_back(std::move(p));
  }
}

WorldPainter::Piece WorldPainter::Figure(GameObject* o, Piece::Kind kind) const {
  Piece p;
  p.kind = kind;
  p.object = o;
  p.name = o->name();
  p.sprite = "world/survivor";
  p.at = view_.Project(o->transform()->position());
  p.height = kSurvivorUnits * view_.PixelsPerUnit();
  p.width = p.height * (64.0f / 96.0f);
  p.anchor = {0.5f, 92.0f / 96.0f};
  return p;
}

void WorldPainter::AddFigure(GameObject* o) {
  Piece p = Figure(o, Piece::Kind::Decor);
  p.tint = IM_COL32(235, 150, 80, 255);
  pieces_.push_back(std::move(p));
}

void WorldPainter::AddSurvivor(GameObject* o) {
  Piece p = Figure(o, Piece::Kind::Survivor);
  // What it does: the animation it shows, then the names of what it carries.
  std::string words;
  bool walking = false;
  // What it holds says most; then what it is doing, and at which work.
  auto* c = o->GetComponent<Character>();
  CharacterBody* body = c ? c->characterBody.get() : nullptr;
  if (!c) body = o->GetComponentInChildren<CharacterBody>();
  if (body) {
    for (const auto& [prop, held] : body->NowShowList) {
      if (held && held->activeInHierarchy()) words += " " + std::string(EnumName(prop));
    }
  }
  if (c) {
    walking = c->IsWalking();
    if (c->behaviorType == CharBehaviorType::Work) {
      words += c->workType == WorkType::Chef ? " cook" : " " + std::string(EnumName(c->workType));
    } else if (c->behaviorType == CharBehaviorType::Eat || c->behaviorType == CharBehaviorType::Sleep) {
      words += " " + std::string(EnumName(c->behaviorType));
    }
  }
  Animator* anim = c ? c->animator.get() : nullptr;
  if (!c) anim = o->GetComponentInChildren<Animator>();
  if (anim) words += " " + std::string(anim->showing().name);
  // Without a character, the names of what hangs on it tell.
  if (!c) {
    for (Transform* t : o->transform()->children()) {
      if (t->gameObject()->activeSelf()) words += " " + t->gameObject()->name();
    }
  }
  p.tint = IM_COL32(120, 200, 190, 255);
  p.job = "idle";
  if (const Job* j = JobFor(words)) {
    p.tint = j->shirt;
    p.prop = j->prop;
    p.job = j->name;
  } else {
    const std::string w = Lower(words);
    if (walking || w.find("walk") != std::string::npos || w.find("run") != std::string::npos ||
        w.find("move") != std::string::npos) {
      p.job = "walk";
    }
  }
  p.walking = walking || p.job == "walk";
  // It faces the way it heads: left on screen mirrors the picture.
  const Vec3 ahead = o->transform()->position() + o->transform()->rotation() * Vec3{0, 0, 1};
  p.mirrored = view_.Project(ahead).screen.x - p.at.screen.x < -0.2f * view_.PixelsPerUnit();
  // Its own face over the common body: the portrait of the model it wears.
  if (c && c->model) p.head = "Head_" + c->model->name();
  // Its name shows while the pointer is over it: a hundred names at once would bury the raft.
  if (c && !c->cName.empty()) {
    const Vec2 g = p.at.screen;
    const float x0 = g.x - p.width * p.anchor.x, top = g.y + p.height * p.anchor.y;
    if (pointer_.x >= x0 && pointer_.x <= x0 + p.width && pointer_.y <= top && pointer_.y >= top - p.height) {
      p.label = c->cName;
      p.labelAt = -0.04f;
    }
  }
  pieces_.push_back(std::move(p));
}

void WorldPainter::AddDecor() {
  // The wallet is the game's once a world runs; before that there is no stock to show.
  if (frames_ % 30 == 1 || frames_ < 3) {
    Runtime* rt = Runtime::TryCurrent();
    const bool playing = rt && rt->FindObjectOfType<GameManager>();
    wood_ = playing ? Stock("Wood") : 0;
    metal_ = playing ? Stock("Metal") : 0;
    food_ = playing ? Stock("Food") : 0;
  }
  const float ppu = view_.PixelsPerUnit();
  const std::size_t count = pieces_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (pieces_[i].kind != Piece::Kind::Building || pieces_[i].sprite.ends_with("_0")) continue;
    // A copy: the pieces added below may move the vector.
    const Piece b = pieces_[i];
    const Vec3 pos = b.object->transform()->position();
    // Once the building's own scene shows piles or flotsam of its own, ours stand aside.
    auto hasOwn = [&](std::string_view what) {
      for (std::size_t k = 0; k < count; ++k) {
        const Piece& d = pieces_[k];
        if (d.kind != Piece::Kind::Decor || d.sprite.find(what) == std::string::npos) continue;
        for (const Transform* t = d.object->transform()->parent(); t; t = t->parent()) {
          if (t == b.object->transform()) return true;
        }
      }
      return false;
    };
    const bool ownPiles = hasOwn("pile_");
    auto pile = [&](const char* sprite, double amount, float dx, float dz) {
      const float k = PileScale(amount);
      if (k <= 0 || ownPiles) return;
      Piece p;
      p.kind = Piece::Kind::Decor;
      p.object = b.object;
      p.name = b.name + "/" + std::string(sprite).substr(6);
      p.sprite = sprite;
      p.at = view_.Project({pos.x + dx, 0, pos.z + dz});
      p.width = 2.4f * k * ppu;
      p.height = p.width * 100.0f / 128.0f;
      p.anchor = {0.5f, 0.92f};
      pieces_.push_back(std::move(p));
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
        Piece p;
        p.kind = Piece::Kind::Decor;
        p.object = b.object;
        p.name = b.name + "/boat";
        p.sprite = "world/boat";
        p.at = view_.Project({pos.x + 1.3f, 0, pos.z - 0.4f + 0.08f * std::sin(static_cast<float>(seconds_) * 1.1f)});
        p.width = (3.2f + 0.25f * static_cast<float>(std::clamp(b.level, 1, 5))) * ppu;
        p.height = p.width * 192.0f / 256.0f;
        p.anchor = {0.5f, 176.0f / 192.0f};
        pieces_.push_back(std::move(p));
      }
    } else if (b.name == "CatchMaterial" && !hasOwn("debris_")) {
      // Flotsam drifting towards the hook, outside the raft's edge.
      static constexpr const char* kinds[] = {"world/debris_wood", "world/debris_metal", "world/debris_barrel"};
      for (int d = 0; d < 3; ++d) {
        const float cycle = 14.0f;
        const float t = std::fmod(static_cast<float>(seconds_) / cycle + static_cast<float>(d) / 3.0f, 1.0f);
        Piece p;
        p.kind = Piece::Kind::Decor;
        p.object = b.object;
        p.name = b.name + "/debris_" + std::to_string(d);
        p.sprite = kinds[d];
        // Along the raft's outer edge, coming in from far off towards the hook.
        const float x = pos.x - kBuildingUnits * 0.55f - 1.0f + 0.35f * std::sin(static_cast<float>(seconds_) * 0.9f + d);
        const float z = pos.z - 1.0f + 14.0f * (1 - t);
        p.at = view_.Project({x, 0, z});
        p.width = 1.6f * ppu;
        p.height = p.width * 0.5f;
        p.anchor = {0.5f, 0.7f};
        p.alpha = std::min({1.0f, t * 5, (1 - t) * 5});  // fades in far out, out as it is hooked
        pieces_.push_back(std::move(p));
      }
    }
  }
}

void WorldPainter::DrawSea(const SpritePen& pen) {
  ImDrawList& list = *pen.list;
  const Vec2 screen = view_.screenSize;
  // Deeper water far off, lighter near the camera.
  const auto bg = [&](float k) {
    auto ch = [&](float v) { return static_cast<unsigned>(std::lround(std::clamp(v * k, 0.0f, 1.0f) * 255)); };
    return IM_COL32(ch(view_.background.r), ch(view_.background.g), ch(view_.background.b), 255);
  };
  // In flat bands: a software renderer fills plain rectangles far faster than shaded triangles.
  constexpr int kBands = 24;
  for (int i = 0; i < kBands; ++i) {
    const float k = 0.8f + 0.38f * static_cast<float>(i) / (kBands - 1);
    list.AddRectFilled({0, screen.y * static_cast<float>(i) / kBands}, {screen.x, screen.y * static_cast<float>(i + 1) / kBands + 1}, bg(k));
  }
  // Wave crests on a grid of the sea plane around the point the view centres on; they bob and drift.
  Vec3 fwd = view_.rotation * Vec3{0, 0, 1};
  Vec3 centre = view_.position;
  if (std::fabs(fwd.y) > 1e-3f) centre = view_.position + fwd * (-view_.position.y / fwd.y);
  const float ppu = view_.PixelsPerUnit();
  const float reach = view_.orthographicSize * 1.8f + 6;
  const float cell = 4.5f;
  const float t = static_cast<float>(seconds_);
  const int n = static_cast<int>(std::ceil(reach / cell));
  const int cx = static_cast<int>(std::floor(centre.x / cell)), cz = static_cast<int>(std::floor(centre.z / cell));
  for (int iz = cz - n; iz <= cz + n; ++iz) {
    for (int ix = cx - n; ix <= cx + n; ++ix) {
      const std::uint32_t h = CellHash(ix, iz);
      const float phase = Unit(h) * 6.283f;
      float x = (static_cast<float>(ix) + Unit(h * 7u)) * cell + 0.8f * std::sin(t * 0.35f + phase);
      float z = (static_cast<float>(iz) + Unit(h * 13u)) * cell;
      if (haveRaft_ && x > raft_[0] - 0.5f && x < raft_[2] + 0.5f && z > raft_[1] - 0.5f && z < raft_[3] + 0.5f) continue;
      ViewPoint p = view_.Project({x, 0, z});
      if (p.screen.x < -60 || p.screen.x > screen.x + 60 || p.screen.y < -30 || p.screen.y > screen.y + 30) continue;
      const float a = 0.25f + 0.45f * (0.5f + 0.5f * std::sin(t * 1.3f + phase));
      const float w = (1.1f + 0.6f * Unit(h * 31u)) * ppu;
      ImVec2 c = ToImGui(p.screen);
      pen.Draw("world/sea_wave", {c.x - w / 2, c.y - w * 0.19f}, {c.x + w / 2, c.y + w * 0.19f}, WithAlpha(IM_COL32_WHITE, a));
    }
  }
}

void WorldPainter::DrawRaft(const SpritePen& pen) {
  if (!haveRaft_) return;
  const float tile = 3.0f;
  const float x0 = raft_[0], z0 = raft_[1], x1 = raft_[2], z1 = raft_[3];
  const float t = static_cast<float>(seconds_);
  const float ppu = view_.PixelsPerUnit();
  // Foam where the sea meets the raft.
  for (float x = x0; x <= x1; x += 1.6f) {
    for (float z : {z0 - 0.3f, z1 + 0.3f}) {
      ImVec2 c = Ground(x + 0.3f * std::sin(t + x), z);
      float r = (0.38f + 0.12f * std::sin(t * 2 + x)) * ppu;
      pen.Draw("world/foam", {c.x - r, c.y - r * 0.4f}, {c.x + r, c.y + r * 0.4f}, IM_COL32(235, 248, 255, 110));
    }
  }
  // A gentle bob of the whole deck.
  const float bob = 0.05f * std::sin(t * 0.8f);
  // The near edge's logs hang below the deck.
  const float edge = 0.7f * ppu;
  for (float x = x0; x < x1 - 1e-3f; x += tile) {
    const float xe = std::min(x + tile, x1);
    ImVec2 a = Ground(x, z0 + bob), b = Ground(xe, z0 + bob);
    ImVec2 q[4] = {{a.x, a.y + edge}, a, b, {b.x, b.y + edge}};
    pen.DrawQuad("world/raft_edge", q, IM_COL32_WHITE, 0, 0, (xe - x) / tile, 1);
  }
  // The deck: plain planks with their seams, drawn as fills (the texture's look, at a fraction of
  // the cost of stretching it over half the screen).
  ImDrawList& list = *pen.list;
  ImVec2 q[4] = {Ground(x0, z0 + bob), Ground(x0, z1 + bob), Ground(x1, z1 + bob), Ground(x1, z0 + bob)};
  list.AddQuadFilled(q[0], q[1], q[2], q[3], IM_COL32(185, 138, 85, 255));
  const float plank = 0.75f;
  int row = 0;
  for (float z = z0 + plank; z < z1 - 1e-3f; z += plank, ++row) {
    ImVec2 a = Ground(x0, z + bob), b = Ground(x1, z + bob);
    list.AddLine(a, b, IM_COL32(138, 97, 54, 255), std::max(1.5f, ppu * 0.07f));
    // Seams where one plank ends and the next begins, staggered row by row.
    for (float x = x0 + (row % 2 ? 1.4f : 3.1f); x < x1; x += 3.4f) {
      ImVec2 s0 = Ground(x, z + bob), s1 = Ground(x, z - plank + bob);
      list.AddLine(s0, s1, IM_COL32(154, 109, 64, 255), std::max(1.0f, ppu * 0.05f));
    }
  }
  ImVec2 lo{std::min(q[0].x, q[1].x), std::min(q[1].y, q[2].y)}, hi{std::max(q[2].x, q[3].x), std::max(q[0].y, q[3].y)};
  list.AddRect(lo, hi, IM_COL32(90, 60, 32, 255), 0, 0, std::max(2.0f, ppu * 0.1f));
  (void)tile;
}

void WorldPainter::Draw(const SpritePen& pen, bool record, std::vector<DrawnThing>& drawn) {
  // A camera that draws nothing (the raft culled behind a full-screen game) shows no sea either.
  if (view_.fromCamera && view_.cullingMask != 0) {
    DrawSea(pen);
    DrawRaft(pen);
  }
  ImDrawList& list = *pen.list;
  const Vec2 screen = view_.screenSize;
  const float t = static_cast<float>(seconds_);
  boxes_.clear();
  labelled_.clear();
  buildingBoxes_.clear();
  for (const std::uint32_t i : order_) {
    Piece& p = pieces_[i];
    ImVec2 g = ToImGui(p.at.screen);
    float lift = 0;
    if (p.kind == Piece::Kind::Survivor && p.walking) {
      lift = std::fabs(std::sin(t * 9 + Unit(Hash(p.name)) * 6.283f)) * p.height * 0.05f;
    }
    ImVec2 lo{g.x - p.width * p.anchor.x, g.y - p.height * p.anchor.y - lift};
    ImVec2 hi{lo.x + p.width, lo.y + p.height};
    if (hi.x < 0 || hi.y < 0 || lo.x > screen.x || lo.y > screen.y) continue;
    if (p.kind == Piece::Kind::Building && p.object) {
      buildingBoxes_.emplace_back(p.object, Rect{lo.x, screen.y - hi.y, hi.x - lo.x, hi.y - lo.y});
    }
    const bool hovered = pointer_.x >= lo.x && pointer_.x <= hi.x && screen.y - pointer_.y >= lo.y && screen.y - pointer_.y <= hi.y;
    ImU32 tint = WithAlpha(p.kind == Piece::Kind::Survivor ? IM_COL32_WHITE : p.tint, p.alpha);
    if (hovered && p.kind == Piece::Kind::Building) tint = Mix(tint, IM_COL32(255, 250, 220, 255), 0.18f);
    bool art = true;
    if (p.kind == Piece::Kind::Unknown) {
      pen.Placeholder(p.name, lo, hi, tint);
      art = false;
    } else if (p.kind == Piece::Kind::Survivor) {
      // The body, then the shirt in the job's colour over it, its face, then what it carries; all
      // mirrored when it heads left, so the tool leads the way it walks.
      const bool m = p.mirrored;
      auto draw = [&](const std::string& key, ImVec2 a, ImVec2 b, ImU32 col, float v0 = 0, float v1 = 1) {
        const ImVec2 q[4] = {{a.x, b.y}, a, {b.x, a.y}, b};
        return pen.DrawQuad(key, q, col, m ? 1.0f : 0.0f, v0, m ? 0.0f : 1.0f, v1);
      };
      art = draw(p.sprite, lo, hi, tint);
      const float w = p.width, h = p.height;
      list.AddRectFilled({lo.x + w * 0.28f, lo.y + h * 0.39f}, {lo.x + w * 0.72f, lo.y + h * 0.71f}, WithAlpha(p.tint, 0.92f), w * 0.14f);
      if (!p.head.empty() && pen.cache && pen.cache->HasArt(p.head)) {
        // The portrait's face circle (r 17 of 64) lies on the body's head (r 15 at 32,22 of 64x96);
        // its shirt below the chin is left out.
        constexpr float k = 15.0f / 17.0f;
        const float x0 = lo.x + w * (32 - 32 * k) / 64, y0 = lo.y + h * (22 - 32 * k) / 96;
        draw(p.head, {x0, y0}, {x0 + w * k, y0 + h * 50 * k / 96}, IM_COL32_WHITE, 14.0f / 64, 1);
      }
      if (!p.prop.empty()) {
        const float pw = w * 0.85f, ph = pw * 32.0f / 48.0f;
        const ImVec2 plo{m ? lo.x + w * 0.55f - pw : lo.x + w * 0.45f, lo.y + h * 0.42f};
        draw(p.prop, plo, {plo.x + pw, plo.y + ph}, IM_COL32_WHITE);
      }
    } else {
      art = pen.Draw(p.sprite, lo, hi, tint);
    }
    if (record) {
      DrawnThing d;
      d.kind = p.kind == Piece::Kind::Survivor ? DrawnThing::Kind::Survivor : DrawnThing::Kind::WorldObject;
      std::string path = p.object->name();
      for (Transform* tr = p.object->transform()->parent(); tr; tr = tr->parent()) path = tr->gameObject()->name() + "/" + path;
      d.path = p.kind == Piece::Kind::Decor && p.name != p.object->name() ? path + p.name.substr(p.name.find('/')) : path;
      d.tag = p.object->tag();
      d.name = p.name;
      d.sprite = p.sprite;
      d.placeholder = !art;
      d.job = p.job;
      d.worldSpace = true;
      d.bounds = {lo.x, screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
      drawn.push_back(std::move(d));
    }
    if (!p.label.empty()) {
      const float size = kLabelPixels;
      ImVec2 ts = pen.font ? pen.font->CalcTextSizeA(size, FLT_MAX, 0, p.label.c_str(), p.label.c_str() + p.label.size()) : ImVec2{0, 0};
      const float w = ts.x + 24, h = size + 10;
      // Just over the roof: the pictures grow taller with the level.
      const float top = lo.y + p.height * p.labelAt;
      LabelBox box;
      box.rect = {g.x - w / 2, screen.y - top, w, h};
      box.hovered = hovered;
      boxes_.push_back(box);
      labelled_.push_back(i);
    }
  }
  DrawOverlays(pen, record, drawn);
  DrawDebugLines(list, record, drawn);
  // Names over the buildings, nearest first so the front row keeps its places.
  std::vector<std::size_t> order(boxes_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes_[a].rect.y < boxes_[b].rect.y; });
  std::vector<LabelBox> sorted;
  sorted.reserve(order.size());
  for (std::size_t i : order) sorted.push_back(boxes_[i]);
  LayOutLabels(sorted, 4, 90);
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const LabelBox& b = sorted[k];
    if (!b.shown) continue;
    const Piece& p = pieces_[labelled_[order[k]]];
    ImVec2 lo{b.rect.x, screen.y - b.rect.yMax()}, hi{b.rect.xMax(), screen.y - b.rect.y};
    pen.DrawSliced("world/label", lo, hi, IM_COL32_WHITE, 0.8f);
    if (pen.font) {
      const float size = kLabelPixels;
      ImVec2 at{lo.x + 12, lo.y + 5};
      list.AddText(pen.font, size, {at.x + 1, at.y + 1.5f}, IM_COL32(0, 0, 0, 170), p.label.c_str(), p.label.c_str() + p.label.size());
      list.AddText(pen.font, size, at, IM_COL32(255, 255, 255, 255), p.label.c_str(), p.label.c_str() + p.label.size());
    }
    if (record) {
      DrawnThing d;
      d.kind = DrawnThing::Kind::Label;
      d.path = p.name + "/label";
      d.name = p.name;
      d.text = p.label;
      d.sprite = "world/label";
      d.worldSpace = true;
      d.bounds = b.rect;
      d.color = {1, 1, 1, 1};
      d.ink = {b.rect.x + 12, b.rect.y + 5, b.rect.width - 24, kLabelPixels};
      drawn.push_back(std::move(d));
    }
  }
}

const engine::GameObject* WorldPainter::BuildingDrawnAt(Vec2 at) const {
  // The middle of the picture, where the building is drawn, not its empty corners.
  for (auto it = buildingBoxes_.rbegin(); it != buildingBoxes_.rend(); ++it) {
    const Rect& r = it->second;
    const float mx = r.width * 0.2f, my = r.height * 0.1f;
    if (at.x >= r.x + mx && at.x <= r.xMax() - mx && at.y >= r.y + my && at.y <= r.yMax() - my) return it->first;
  }
  return nullptr;
}

// The lines components drew for the developer this frame, over the world and under its labels.
void WorldPainter::DrawDebugLines(ImDrawList& list, bool record, std::vector<DrawnThing>& drawn) const {
  const auto lines = engine::Debug::Lines();
  if (lines.empty()) return;
  Rect box{};
  bool first = true;
  for (const engine::DebugLine& l : lines) {
    const Vec2 a = view_.Project(l.start).screen, b = view_.Project(l.end).screen;
    list.AddLine(ToImGui(a), ToImGui(b), ImGui::ColorConvertFloat4ToU32({l.color.r, l.color.g, l.color.b, l.color.a}), 2.0f);
    if (!record) continue;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    if (first) {
      box = {x0, y0, x1 - x0, y1 - y0};
      first = false;
    } else {
      const float lx = std::min(box.x, x0), ly = std::min(box.y, y0);
      box = {lx, ly, std::max(box.xMax(), x1) - lx, std::max(box.yMax(), y1) - ly};
    }
  }
  if (record) {
    DrawnThing d;
    d.kind = DrawnThing::Kind::Other;
    d.path = "debug/lines";
    d.name = "debug lines";
    d.text = std::to_string(lines.size());
    d.worldSpace = true;
    d.bounds = box;
    drawn.push_back(std::move(d));
  }
}

}  // namespace driftholm::window
