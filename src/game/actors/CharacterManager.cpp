/*
 * Makes survivors and directors from loaded templates, steps the registered characters each frame
 * and keeps survivors findable by id. Awake loads the templates, which must be there before a
 * character can be cloned. The characters list holds everyone registered and serves the late step,
 * while stepping_ holds just those with something to do: Update drops settled ones and Wake puts
 * them back in registration order. characterIdDict is a separate registry for survivors. Removal
 * during a pass leaves null entries that are cleared when the pass ends.
 */
#include "game/actors/CharacterManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/scene/SceneLoader.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/Character.h"
#include "game/actors/DirectorAI.h"
#include "game/actors/EffectManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/Ids.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

using engine::Vec3;

namespace {
// Holds a handle across the wait, so a survivor destroyed in the meantime is simply skipped.
engine::Routine SendToWorkAfter(float seconds, engine::Handle<Character> who) {
  co_await engine::WaitForSeconds{seconds};
  if (Character* c = who.get()) RaftCharPathManager::Instance()->Goto(c, CharBehaviorType::Work, -1);
}
}  // namespace

void CharacterManager::Awake() {
  LoadTemplates();
}

void CharacterManager::OnDestroy() {
  // Their places belong to this manager: a later one must not take them for its own.
  for (CharacterBase* c : characters) {
    if (!c) continue;
    c->stepping = false;
    // With order 0, Wake ignores the character until AddCharacter gives it a new place.
    c->stepOrder = 0;
  }
  stepping_.clear();
}

engine::Transform* CharacterManager::TemplateHolder() {
  if (!holder_) {
    auto* go = engine::GameObject::Create("Templates");
    go->transform()->SetParent(transform(), false);
    // Switched off before the first template is loaded below it, so templates are built in an
    // inactive branch, apart from the copies, which hang on the manager itself.
    go->SetActive(false);
    holder_ = engine::Handle<engine::GameObject>(go);
  }
  return holder_->transform();
}

void CharacterManager::LoadTemplates() {
  auto load = [this](const std::string& path) -> engine::Handle<engine::GameObject> {
    if (path.empty()) return {};
    engine::GameObject* t = engine::SceneLoader::LoadPrefab(path, TemplateHolder());
    // A failed load is logged and gives an empty handle; the loops below leave such handles out of
    // the model lists.
    if (!t) engine::Log::Error("character template '" + path + "' could not be built");
    return engine::Handle<engine::GameObject>(t);
  };
  if (!characterPrefabPath.empty()) characterPrefab = load(characterPrefabPath);
  if (!directorPrefabPath.empty()) directorPrefab = load(directorPrefabPath);
  for (const auto& p : charModelPaths) {
    if (auto h = load(p)) charModels.push_back(h);
  }
  for (const auto& p : directorModelPaths) {
    if (auto h = load(p)) directorModels.push_back(h);
  }
  IndexModels();
}

// Indexes by object name, not by path. For a repeated name the later entry wins, and as directors
// are added last, a director model replaces a survivor model of the same name.
void CharacterManager::IndexModels() {
  charModelNameDict.clear();
  auto add = [this](const std::vector<engine::Handle<engine::GameObject>>& list) {
    for (const auto& m : list) {
      if (!m) continue;
      if (charModelNameDict.count(m->name())) engine::Log::Error("有角色模型名字重复！");
      charModelNameDict[m->name()] = m;
    }
  };
  add(charModels);
  add(directorModels);
}

// ---------------------------------------------------------------- every frame

void CharacterManager::Update() {
  // While this is above zero, RemoveCharacter blanks entries of characters instead of erasing
  // them, which would upset a running loop.
  ++updating_;
  // Only the characters that may have something to do: a settled one is visited again only
  // once it is woken.
  stepPass_ = true;
  // Walks by index and reads the size anew each turn, because a step may wake another character
  // and so insert into stepping_. One inserted ahead of the cursor is still stepped this frame.
  for (stepCursor_ = 0; stepCursor_ < stepping_.size(); ++stepCursor_) {
    if (CharacterBase* c = stepping_[stepCursor_].second; c && !c->Settled()) c->CharacterUpdate();
  }
  stepPass_ = false;
  // Asks Settled again, since the steps just run may have changed the answer. Clearing the flag is
  // what lets a later Wake put the character back; blanked entries go here too.
  std::erase_if(stepping_, [](const auto& e) {
    if (e.second && !e.second->Settled()) return false;
    if (e.second) e.second->stepping = false;
    return true;
  });
  --updating_;
  if (!updating_ && removedWhileUpdating_) {
    std::erase(characters, nullptr);
    removedWhileUpdating_ = false;
  }
}

void CharacterManager::Wake(CharacterBase* character) {
  // Nothing to do for a character already in the list, or for one with order 0, which is not
  // registered.
  if (!character || character->stepping || character->stepOrder == 0) return;
  character->stepping = true;
  // The list is sorted by stepOrder, which this search relies on. Entries blanked during a pass
  // keep their order number, so the search still works among them.
  const auto at = std::lower_bound(stepping_.begin(), stepping_.end(), character->stepOrder,
                                   [](const auto& e, std::uint64_t order) { return e.first < order; });
  const auto i = static_cast<std::size_t>(at - stepping_.begin());
  stepping_.insert(at, {character->stepOrder, character});
  // One woken behind the pass's place waits for the next frame, as it would in a walk over all.
  if (stepPass_ && i <= stepCursor_) ++stepCursor_;
}

// Visits settled characters too, unlike Update.
void CharacterManager::LateUpdate() {
  ++updating_;
  // The late step only turns characters upright, which adds and removes none.
  for (CharacterBase* c : characters) {
    if (c) c->CharacterLateUpdate();
  }
  --updating_;
  if (!updating_ && removedWhileUpdating_) {
    std::erase(characters, nullptr);
    removedWhileUpdating_ = false;
  }
}

void CharacterManager::AddCharacter(CharacterBase* character) {
  if (!character) return;
  characters.push_back(character);
  // Must be set before Wake, which refuses order 0. The numbers only grow, so a new character is
  // placed after those already there.
  character->stepOrder = nextStepOrder_++;
  Wake(character);
  character->gameObject()->SetName("character_" + std::to_string(characterIndex));
  ++characterIndex;
}

void CharacterManager::RemoveCharacter(CharacterBase* character) {
  auto it = std::find(characters.begin(), characters.end(), character);
  // A character that is not registered is left alone, so removing one twice does nothing more.
  if (it == characters.end()) return;
  if (character->stepping) {
    auto s = std::find_if(stepping_.begin(), stepping_.end(), [character](const auto& e) { return e.second == character; });
    if (stepPass_) {
      // Erasing here would shift the entries under the cursor and skip one, so the entry is
      // blanked and Update clears it after the pass.
      s->second = nullptr;
    } else {
      stepping_.erase(s);
    }
    character->stepping = false;
  }
  // Keeps a later Wake from bringing the removed character back into the list.
  character->stepOrder = 0;
  if (updating_) {
    *it = nullptr;
    removedWhileUpdating_ = true;
  } else {
    characters.erase(it);
  }
}

// ---------------------------------------------------------------- survivors

Vec3 CharacterManager::SpawnPoint(int i) const {
  // Collects only the points that still exist, and the number wraps around them: with two left, 3
  // gives the second. With none, the three default places are used.
  std::vector<Vec3> points;
  for (const auto& p : spawnPoints) {
    if (p) points.push_back(p->position());
  }
  if (points.empty()) return kDefaultSpawnPoints[static_cast<std::size_t>(i) % 3];
  return points[static_cast<std::size_t>(i) % points.size()];
}

engine::GameObject* CharacterManager::GetModel(const std::string& modelName) {
  engine::GameObject* templ = nullptr;
  if (auto it = charModelNameDict.find(modelName); it != charModelNameDict.end()) templ = it->second.get();
  // An unknown name falls back to the first survivor model, so a survivor still gets a body as
  // long as one model was loaded.
  if (!templ && !charModels.empty()) templ = charModels.front().get();
  if (!templ) {
    engine::Log::Error("no character model to dress '" + modelName + "' with");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(templ, transform(), false);
  copy->SetName(templ->name());
  return copy;
}

Character* CharacterManager::GetCharacter(int id, SurvivorType survivorType, const std::string& name,
                                          const std::string& modelName) {
  engine::GameObject* templ = characterPrefab.get();
  if (!templ) {
    engine::Log::Error("no survivor template; survivor " + std::to_string(id) + " is not made");
    return nullptr;
  }
  // The copy registers itself while it is made (its creation hook).
  engine::GameObject* go = engine::Instantiate(templ, transform(), false);
  go->SetActive(true);
  auto* c = go->GetComponent<Character>();
  if (!c) {
    engine::Log::Error("the survivor template has no Character");
    // Without its component the copy is of no use, so it is removed rather than left standing
    // under the manager.
    engine::Destroy(go);
    return nullptr;
  }
  // Name, id and type are filled in before Init, so they are already in place when the model is
  // attached.
  c->cName = name;
  c->id = id;
  c->survivorType = survivorType;
  c->Init(GetModel(modelName));
  return c;
}

// Searches the entries in order. An id whose character has been destroyed gives null, the same as
// an unknown id.
Character* CharacterManager::GetCharacter(int id) const {
  for (const auto& [i, h] : characterIdDict) {
    if (i == id) return h.get();
  }
  return nullptr;
}

// With several survivors of the type, the one added first is returned.
Character* CharacterManager::GuidanceGetCharacter(SurvivorType type) const {
  for (const auto& [i, h] : characterIdDict) {
    if (h && h->survivorType == type) return h.get();
  }
  return nullptr;
}

std::vector<Character*> CharacterManager::Survivors() const {
  std::vector<Character*> out;
  for (const auto& [i, h] : characterIdDict) {
    if (h) out.push_back(h.get());
  }
  return out;
}

Character* CharacterManager::AddSurvivor(int id, SurvivorType survivorType, const std::string& name,
                                         const std::string& modelName, bool raftChar, bool addChar) {
  // One body per roster id: a second one would walk and work unreachable by its id.
  if (Character* existing = GetCharacter(id)) {
    engine::Log::Error("id重复");
    return existing;
  }
  // Any entry left for this id points to a destroyed character. It has to go, because a lookup
  // stops at the first match and would never reach the new one.
  std::erase_if(characterIdDict, [id](const auto& e) { return e.first == id; });
  Character* c = GetCharacter(id, survivorType, name, modelName);
  if (!c) return nullptr;
  c->transform()->SetPosition(SpawnPoint(index));
  const int points = spawnPoints.empty() ? 3 : static_cast<int>(spawnPoints.size());
  // Takes the places in turn: with the default points, newcomers get 0, 1, 2 and then 0 again.
  index = (index + 1) % points;
  characterIdDict.emplace_back(id, engine::Handle<Character>(c));
  // Appends to the name given at registration: character_4 with id 12 becomes character_4_12.
  c->gameObject()->SetName(c->gameObject()->name() + "_" + std::to_string(id));
  c->buildId = IdBuildUnit::Camp;
  c->survivorQuality = static_cast<SurvivorQuality>(SurvivorManager::Instance()->GetSurvivorQuality(id));

  // A newly gained survivor celebrates and is sent to work after 3 s. Otherwise one not on the
  // raft goes to work at once, and one on the raft is sent to camp while the guide index is at
  // most 9; past that, no order is given here.
  if (addChar) {
    c->ShowEmoji(EmojiType::happy, 1.5f);
    std::string dance;
    if (c->survivorQuality == SurvivorQuality::Purple || c->survivorQuality == SurvivorQuality::Orange) {
      const Vec3 p = c->transform()->localPosition();
      // The effect appears at a fixed height of 1.28, whatever the character's own height.
      EffectManager::Instance()->ShowFxProp({p.x, 1.28f, p.z}, {2, 2, 2});
      static const char* kRare[] = {"Swing", "Twist"};
      // The second argument is the length of the array above; change both together when adding a
      // dance.
      dance = kRare[engine::Random::Range(0, 2)];
    } else {
      static const char* kCommon[] = {"Excited", "Cheering", "Clapping"};
      dance = kCommon[engine::Random::Range(0, 3)];
    }
    c->PlayAnimationNow(dance);
    EffectManager::Instance()->GetLevelUpExp(c->transform()->position() + Vec3::up());
    StartCoroutine(SendToWorkAfter(3, engine::Handle<Character>(c)));
  } else if (!raftChar) {
    RaftCharPathManager::Instance()->Goto(c, CharBehaviorType::Work, -1);
  } else if (actor_outlets::GuideIndex() <= 9) {
    RaftCharPathManager::Instance()->GuidanceGotoCamp(c);
  }
  // Comes after the survivor is registered and its quality set, since the count reads both.
  CountHighestQuality();
  return c;
}

// Counts the Orange survivors afresh instead of adding one, and stores the number before the
// collection condition for the same key is checked.
void CharacterManager::CountHighestQuality() {
  int count = 0;
  for (Character* s : Survivors()) count += s->survivorQuality == SurvivorQuality::Orange ? 1 : 0;
  PlayerPrefsDictionary::SetInt(kHighestQualityKey, count);
  actor_outlets::CheckCollectionCondition(kHighestQualityKey);
}

void CharacterManager::DiscardSurvivor(int id) {
  Character* c = GetCharacter(id);
  if (!c) return;
  c->Destory();
  // The step lists hold plain pointers, so the character must leave them before its object is
  // destroyed. That destruction comes last because the calls in between still use the character.
  RemoveCharacter(c);
  RaftCharPathManager::Instance()->DiscardSurvivor(c);
  // The registry lets go of it at once: a later count or lookup must not find a survivor that
  // is gone (nor hold on to its memory).
  std::erase_if(characterIdDict, [id](const auto& e) { return e.first == id; });
  engine::Destroy(c->gameObject());
}

// Unlike GetModel there is no fallback: an unknown model name or a missing template gives null
// before anything is created. The director is not entered in characterIdDict, so GetCharacter does
// not find it by its id.
CharacterBase* CharacterManager::GetDirector(int id, const std::string& modelName) {
  auto it = charModelNameDict.find(modelName);
  if (it == charModelNameDict.end() || !it->second || !directorPrefab) return nullptr;
  engine::GameObject* go = engine::Instantiate(directorPrefab.get(), transform(), false);
  go->SetActive(true);
  auto* d = go->GetComponent<DirectorAI>();
  if (!d) {
    engine::Log::Error("the director template has no DirectorAI");
    engine::Destroy(go);
    return nullptr;
  }
  d->Did = id;
  engine::GameObject* m = engine::Instantiate(it->second.get(), transform(), false);
  m->SetName(it->second->name());
  d->Init(m);
  return d;
}

// The bonus is stored under the type's name, the key RemoveCharacterSpeed uses to take it off
// again. It reaches the characters registered at the time of the call.
void CharacterManager::AddCharacterSpeed(CharAttributeBonusType type, float value, BonusType bonusType) {
  for (CharacterBase* c : characters) {
    if (c) c->speedAStat.AddValue(std::string(EnumName(type)), value, bonusType);
  }
}

void CharacterManager::RemoveCharacterSpeed(CharAttributeBonusType type) {
  for (CharacterBase* c : characters) {
    if (c) c->speedAStat.RemoveValue(std::string(EnumName(type)));
  }
}

}  // namespace driftholm
