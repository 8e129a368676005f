/*
 * Teaches the scene loader to build the characters' components by registering a reader under each
 * component name. Some types go through the templated Register, others through a lambda that adds
 * the component and returns it as the base type. Most of those lambdas ignore the JSON; the
 * particle system and the prop manager read their settings from it. The registration has to come
 * before a scene that names these components is read.
 */
#include "game/actors/ActorSceneReaders.h"

#include "engine/Particles.h"

#include "engine/scene/SceneReaders.h"
#include "game/actors/ActorServices.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/AnimationComponents.h"
#include "game/actors/DirectorAI.h"
#include "game/actors/DirectorPoints.h"
#include "game/actors/EffectManager.h"
#include "game/actors/LinePath.h"
#include "game/actors/PropManager.h"

namespace driftholm {

namespace {
using PropKind = driftholm::PropName;
// The data names the member after its type.
struct PropRow {
  // Typed through the PropKind alias because the member has the enum's own name, and inside the
  // struct that name then means the member.
  PropKind PropName = PropKind::None;
  BodyType bodyType = BodyType::RightHand;
  engine::Vec3 Pos{};
  engine::Vec3 Rota{};
};
// The member names double as the JSON keys, so renaming one changes what the scene data must
// contain. A new member has to be listed here as well to be read.
DH_JSON_RECORD(PropRow, PropName, bodyType, Pos, Rota)
}  // namespace

void RegisterActorSceneReaders() {
  using engine::SceneComponents;
  SceneComponents::Register<CQueue>("CQueue");
  SceneComponents::Register<LinePath>("LinePath");
  SceneComponents::Register<PathManager>("PathManager");
  SceneComponents::Register("PathShow", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    // The cast makes the lambda's deduced return type the base pointer rather than PathShow*. The
    // JSON and the context go unused, so the component starts with its own defaults. The other
    // short lambdas below follow the same pattern.
    return static_cast<engine::Component*>(o.AddComponent<PathShow>());
  });
  SceneComponents::Register<CharacterManager>("CharacterManager");
  SceneComponents::Register<EffectManager>("EffectManager");
  SceneComponents::Register<Character>("Character");
  SceneComponents::Register<CharacterBody>("CharacterBody");
  SceneComponents::Register<DirectorPathPoint>("DirectorPathPoint");
  SceneComponents::Register<DirectorPointParent>("DirectorPointParent");
  SceneComponents::Register<DirectorPointAdd>("DirectorPointAdd");
  SceneComponents::Register<CoachAni>("CoachAni");
  SceneComponents::Register<CoachCompetitionAni>("CoachCompetitionAni");
  SceneComponents::Register("CharacterAnimatorRandom", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<CharacterAnimatorRandom>());
  });
  SceneComponents::Register("TemplateChar", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<TemplateChar>());
  });
  SceneComponents::Register("DirectorAI", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<DirectorAI>());
  });
  SceneComponents::Register("CharacterAnimatorEvent",
                            [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
                              return static_cast<engine::Component*>(o.AddComponent<CharacterAnimatorEvent>());
                            });
  // The effects' particle systems: a burst of `count` particles, each living `startLifetime`.
  SceneComponents::Register("ParticleSystem", [](engine::GameObject& o, const engine::Json& j, engine::SceneReadContext& ctx) {
    // The component is added first and the settings are then read straight into its fields.
    auto* ps = o.AddComponent<engine::ParticleSystem>();
    ctx.Read(j, "duration", ps->duration);
    ctx.Read(j, "loop", ps->loop);
    ctx.Read(j, "startLifetime", ps->startLifetime);
    ctx.Read(j, "maxParticles", ps->maxParticles);
    ctx.Read(j, "playOnAwake", ps->playOnAwake);
    ctx.Read(j, "emissionEnabled", ps->emissionEnabled);
    ctx.Read(j, "rateOverTime", ps->rateOverTime);
    // Read into a local because the component keeps a list of bursts, not a single count.
    int burst = 0;
    ctx.Read(j, "burst", burst);
    // A count of 12 adds one entry, {0, 12}; zero or a negative count adds none.
    if (burst > 0) ps->bursts.push_back({0, burst});
    return static_cast<engine::Component*>(ps);
  });
  SceneComponents::Register<Boat>("Boat");
  SceneComponents::Register("DyingPerson", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<DyingPerson>());
  });
  SceneComponents::Register("SurvivorGameManager",
                            [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
                              return static_cast<engine::Component*>(o.AddComponent<SurvivorGameManager>());
                            });
  // The prop kinds: { "propDatas": [ { "PropName", "bodyType", "Pos", "Rota" } ] }; each kind's
  // template is loaded from "Prop/" and its name on first use.
  SceneComponents::Register("PropManager", [](engine::GameObject& o, const engine::Json& j,
                                              engine::SceneReadContext& ctx) -> engine::Component* {
    auto* m = o.AddComponent<PropManager>();
    // The rows are read into the plain PropRow and copied over afterwards, which keeps the JSON
    // layout apart from CPropData.
    std::vector<PropRow> rows;
    ctx.Read(j, "propDatas", rows);
    for (const auto& r : rows) {
      // Only the four described values are set; whatever else CPropData holds keeps its initial
      // state.
      CPropData d;
      d.propName = r.PropName;
      d.bodyType = r.bodyType;
      d.Pos = r.Pos;
      d.Rota = r.Rota;
      // Rows keep the order of the data, and a kind listed twice is appended twice, since nothing
      // here looks for repeats.
      m->propDatas.push_back(std::move(d));
    }
    // No cast is needed, as this lambda states its return type.
    return m;
  });
}

}  // namespace driftholm
