/*
 * Checks the signs of the world canvas: the bubbles over people, the meter values that rise from
 * them and the income texts. Most tests show a sign on a person through the canvas or its emoji
 * object, step whole frames, and then look at the sign's place, text or pool. Time passes only
 * through those frames, so waits are exact counts. Several tests read a pool's lists directly:
 * livePool.back() is taken as the copy just shown, and deathPool as the copies waiting for reuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/Text.h"
#include "game/actors/CharacterCanvas.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/ui/Emoji.h"
#include "game/ui/SceneCanvas.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class WorldSignsTest : public WorldFixture {
 protected:
  // The canvas is fetched after the world has started. The person stands away from the origin, so
  // a sign placed without regard to its person fails the position checks.
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    canvas = SceneCanvas::Instance();
    person = engine::GameObject::Create("Person");
    person->transform()->SetPosition({-20, 0, -6});
  }
  // Rounds to the nearest whole frame at sixty a second: 0.15 gives 9 frames. A plain cast would
  // lose a frame whenever the product lands just below a whole number.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  static bool Near(engine::Vec3 a, engine::Vec3 b) { return (a - b).Length() < 1e-3f; }
  // The rising texts under the canvas with this text, shown now.
  int Texts(const std::string& text) {
    int n = 0;
    for (auto* t : canvas->gameObject()->GetComponentsInChildren<engine::TextGraphic>(false)) {
      // Adds 1 for a match and 0 otherwise. The text must match exactly, and its parents must be
      // active too, so a copy that waits in its pool with an old text does not count.
      n += t->gameObject()->activeInHierarchy() && t->text == text;
    }
    return n;
  }
  SceneCanvas* canvas = nullptr;
  engine::GameObject* person = nullptr;
};

TEST_F(WorldSignsTest, ABedBubbleSitsOverItsSleeperAndAFoodRequestSwapsItsIconInPlace) {
  engine::GameObject* bubble = canvas->ShowEmoji(person->transform(), EmojiType::Bed, {});
  ASSERT_NE(bubble, nullptr);
  // The anchor is 2.4 above the person, then 3 towards the camera and 0.8 to the camera's left.
  // With the person at (-20, 0, -6) the point before the two camera shifts is (-20, 2.4, -6).
  const engine::Vec3 expected = person->transform()->position() + engine::Vec3{0, 2.4f, 0} -
                                SceneCanvas::CameraForward() * 3.0f - SceneCanvas::CameraRight() * 0.8f;
  EXPECT_TRUE(Near(bubble->transform()->position(), expected));
  // As large in the world as the other signs: a canvas unit is not a world unit.
  EXPECT_TRUE(Near(bubble->transform()->localScale(), canvas->emoji->emojiFrame->transform()->localScale()));
  // Matching the template's scale would also hold if both were at 1, so this bounds the size
  // itself.
  EXPECT_LT(bubble->transform()->localScale().x, 0.1f);
  engine::Transform* zzz = bubble->transform()->Find("BubbleImage/ZZZ");
  ASSERT_NE(zzz, nullptr);
  EXPECT_TRUE(zzz->gameObject()->activeSelf());
  // A second show for the same person must hand back the bubble already up and change only the
  // type in that person's entry.
  EXPECT_EQ(canvas->ShowEmoji(person->transform(), EmojiType::Food, {}), bubble);
  EXPECT_EQ(canvas->emoji->EntryOf(person->transform())->emojiType, EmojiType::Food);
  // It keeps over its person as the person walks.
  person->transform()->SetPosition({-18, 0, -6});
  // The bubble catches up when a frame runs. The person went from x -20 to -18, hence the 2 below.
  Frames(1);
  EXPECT_NEAR(bubble->transform()->position().x, expected.x + 2, 1e-3);
}

TEST_F(WorldSignsTest, ATimedBubbleShrinksAwayAndAHiddenOneComesBackNew) {
  engine::GameObject* bubble = canvas->ShowEmoji(person->transform(), EmojiType::Angry, 2, {});
  ASSERT_NE(bubble, nullptr);
  // The bubble was asked to last 2 seconds, so it is still up at 1.8. The next look is at 2.4,
  // which leaves 0.4 seconds for it to shrink away.
  Seconds(1.8);
  EXPECT_TRUE(bubble->activeSelf());
  Seconds(0.6);
  EXPECT_FALSE(bubble->activeSelf());
  // The person's entry outlives the bubble; only its handle is emptied. Code that finds an entry
  // must still check the handle.
  EXPECT_EQ(canvas->emoji->EntryOf(person->transform())->emoji.get(), nullptr);
  engine::GameObject* again = canvas->ShowEmoji(person->transform(), EmojiType::Angry, {});
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->activeSelf());
}

TEST_F(WorldSignsTest, ABubbleWhosePersonIsGoneReturnsToItsPool) {
  engine::GameObject* bubble = canvas->ShowEmoji(person->transform(), EmojiType::Work, {});
  ASSERT_NE(bubble, nullptr);
  engine::Destroy(person);
  // The return is not expected in the very frame the person goes, so 30 frames pass first.
  Seconds(0.5);
  EXPECT_FALSE(bubble->activeSelf());
  // A timeout keeps the person's entry with an empty handle, but losing the person must remove the
  // entry as well.
  EXPECT_TRUE(canvas->emoji->emojiObjDict.empty());
  const auto& idle = PoolManager::Instance()->GetPool(Emoji::kPool)->deathPool;
  EXPECT_TRUE(std::any_of(idle.begin(), idle.end(), [bubble](const auto& h) { return h.get() == bubble; }));
}

// Every way a bubble comes to show or stops showing decides whether a frame moves it.
TEST_F(WorldSignsTest, ABubbleFollowsItsPersonExactlyWhileItShows) {
  struct Case {
    const char* what;
    // Acts on a fresh person; returns the bubble to watch.
    std::function<engine::GameObject*(engine::Transform* person)> act;
    bool follows;
  };
  // Goes to the emoji object directly, because hiding by bubble and the count of shown bubbles are
  // asked of it below.
  Emoji* emoji = canvas->emoji.get();
  // Handles, not pointers: some of these people are destroyed inside their case, and the clean-up
  // has to tell which ones are left.
  std::vector<engine::Handle<engine::GameObject>> others;
  const Case cases[] = {
      {"shown", [&](engine::Transform* p) { return emoji->ShowEmoji(p, EmojiType::Work, {}); }, true},
      {"shown twice, another kind the second time",
       [&](engine::Transform* p) {
         emoji->ShowEmoji(p, EmojiType::Work, {});
         return emoji->ShowEmoji(p, EmojiType::Food, {});
       },
       true},
      {"shown again after it was hidden",
       [&](engine::Transform* p) {
         // Hiding a person who has had no bubble yet must do nothing, and must not spoil the show
         // that follows.
         emoji->HideEmoji(p);
         emoji->ShowEmoji(p, EmojiType::Work, {});
         Seconds(0.5);
         // No frame runs between this hide and the next show, so what the hide leaves behind must
         // not stop the new bubble from following.
         emoji->HideEmoji(p);
         return emoji->ShowEmoji(p, EmojiType::Idle, {});
       },
       true},
      {"hidden by its person",
       [&](engine::Transform* p) {
         engine::GameObject* b = emoji->ShowEmoji(p, EmojiType::Work, {});
         emoji->HideEmoji(p);
         return b;
       },
       false},
      {"hidden by itself",
       [&](engine::Transform* p) {
         engine::GameObject* b = emoji->ShowEmoji(p, EmojiType::Work, {});
         emoji->HideEmoji(b);
         return b;
       },
       false},
      {"timed out",
       [&](engine::Transform* p) {
         engine::GameObject* b = emoji->ShowEmoji(p, EmojiType::Work, 0.2f, {});
         // The bubble lasts 12 frames and this waits 15. The case asks only that it has stopped
         // following, not that it is already inactive.
         Seconds(0.25);
         return b;
       },
       false},
      {"shown before many other people had theirs",
       [&](engine::Transform* p) {
         engine::GameObject* b = emoji->ShowEmoji(p, EmojiType::Work, {});
         // Mixes shows, hides, losses and frames so that the shown bubbles come and go around the
         // first one. At i = 0 the other person is hidden and destroyed and a frame runs; at i = 7
         // only a frame runs; at i = 15 the person is hidden, then destroyed.
         for (int i = 0; i < 40; ++i) {
           engine::Transform* other = engine::GameObject::Create("Other")->transform();
           others.emplace_back(other->gameObject());
           emoji->ShowEmoji(other, EmojiType::Seat, {});
           if (i % 3 == 0) emoji->HideEmoji(other);
           // Removed at once rather than later, so the next shows happen with this person already
           // gone.
           if (i % 5 == 0) engine::DestroyImmediate(other->gameObject());
           if (i % 7 == 0) Frames(1);
         }
         return b;
       },
       true},
  };
  for (const Case& c : cases) {
    auto* p = engine::GameObject::Create("Person");
    engine::GameObject* bubble = c.act(p->transform());
    ASSERT_NE(bubble, nullptr) << c.what;
    // Read after the case has acted, so that only the move below is measured.
    const engine::Vec3 before = bubble->transform()->position();
    p->transform()->SetPosition(p->transform()->position() + engine::Vec3{3, 0, 2});
    Frames(1);
    const engine::Vec3 moved = bubble->transform()->position() - before;
    if (c.follows) {
      EXPECT_TRUE(Near(moved, {3, 0, 2})) << c.what;
    } else {
      EXPECT_TRUE(Near(moved, {0, 0, 0})) << c.what;
    }
    engine::Destroy(p);
    for (const auto& o : others) {
      if (o) engine::Destroy(o.get());
    }
    // Gives the bubbles of the destroyed people time to go back, without which the count after the
    // loop could not reach 0.
    Seconds(0.5);
  }
  EXPECT_EQ(emoji->shownCount(), 0u);
}

// Bubbles that time out in one frame go back in the order their people first had one, whatever
// order they were shown in since.
TEST_F(WorldSignsTest, BubblesTimingOutTogetherGoBackInTheirPeoplesOrder) {
  Emoji* emoji = canvas->emoji.get();
  auto* first = engine::GameObject::Create("First")->transform();
  auto* second = engine::GameObject::Create("Second")->transform();
  emoji->ShowEmoji(first, EmojiType::Work, {});
  emoji->ShowEmoji(second, EmojiType::Work, {});
  // Only the first person loses its bubble, so the second's is still up when both are shown again
  // below, in the opposite order.
  emoji->HideEmoji(first);
  Seconds(0.5);
  engine::GameObject* b2 = emoji->ShowEmoji(second, EmojiType::Seat, 1, {});
  engine::GameObject* b1 = emoji->ShowEmoji(first, EmojiType::Seat, 1, {});
  // Both bubbles last one second from the same frame, so they run out together, with half a second
  // left for shrinking.
  Seconds(1.5);
  const auto& idle = PoolManager::Instance()->GetPool(Emoji::kPool)->deathPool;
  ASSERT_GE(idle.size(), 2u);
  // Returned bubbles are added at the end of the idle list, so b1 before b2 means the first
  // person's went back first. Going by the latest shows would give the reverse.
  EXPECT_EQ(idle[idle.size() - 2].get(), b1);
  EXPECT_EQ(idle.back().get(), b2);
  EXPECT_EQ(emoji->shownCount(), 0u);
}

TEST_F(WorldSignsTest, MeterValuesShowTheirSign) {
  const struct {
    int which;  // 0 hunger, 1 stamina, 2 food
    float value;
    const char* text;
  } cases[] = {{0, -1.5f, "-1.5"}, {1, 2, "+2"}, {2, 0, "+0"}, {0, 0.25f, "+0.25"}};
  for (const auto& c : cases) {
    // The same person carries the signs of the three meters, so each value has to appear exactly
    // once whichever meter it came from.
    if (c.which == 0) canvas->ShowHungerValue(c.value, person->transform(), {});
    if (c.which == 1) canvas->ShowStaminaValue(c.value, person->transform(), {});
    if (c.which == 2) canvas->ShowFoodValue(c.value, person->transform(), {});
    Frames(1);
    EXPECT_EQ(Texts(c.text), 1) << c.text;
  }
  Seconds(2.5);
  EXPECT_EQ(Texts("-1.5"), 0) << "the texts go when they have risen";
}

// More different values than the canvas keeps texts for, then the first ones again.
TEST_F(WorldSignsTest, EachMeterValueCopyReadsItsOwnValue) {
  // Fourteen shows of eleven different values; 1, -1.5 and 9 come twice. 0.125 lies exactly
  // between two hundredths and must read +0.13, where formatting with ties to even would give
  // 0.12.
  const struct {
    float value;
    const char* text;
  } cases[] = {{1, "+1"},  {-1.5f, "-1.5"}, {2.25f, "+2.25"}, {3, "+3"}, {-4, "-4"},     {5.5f, "+5.5"}, {6, "+6"},
               {-7, "-7"}, {8.75f, "+8.75"}, {9, "+9"},       {1, "+1"}, {-1.5f, "-1.5"}, {9, "+9"},     {0.125f, "+0.13"}};
  for (const auto& c : cases) {
    canvas->ShowHungerValue(c.value, person->transform(), {});
    ASSERT_FALSE(canvas->hungerValuePool->livePool.empty());
    const auto* label = canvas->hungerValuePool->livePool.back()->GetComponentInChildren<engine::TextGraphic>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, c.text) << c.value;
    // One frame between shows is far less than the two seconds a value stays out, so no copy shown
    // in this loop has returned to be used again.
    Frames(1);
  }
}

TEST_F(WorldSignsTest, ARisenMeterValueIsKeptAndComesBackAsNew) {
  ASSERT_NE(canvas->staminaValuePool, nullptr);
  canvas->ShowStaminaValue(3, person->transform(), {});
  ASSERT_FALSE(canvas->staminaValuePool->livePool.empty());
  engine::GameObject* first = canvas->staminaValuePool->livePool.back().get();
  ASSERT_NE(first, nullptr);
  Seconds(2.5);
  const auto& idle = canvas->staminaValuePool->deathPool;
  ASSERT_TRUE(std::any_of(idle.begin(), idle.end(), [first](const auto& h) { return h.get() == first; }))
      << "back in its pool, not destroyed";
  // The pool has to hand out the same copy again, now with a new value, so anything left over from
  // its first rise would show.
  canvas->ShowStaminaValue(-4, person->transform(), {});
  Frames(1);
  EXPECT_EQ(canvas->staminaValuePool->livePool.back().get(), first);
  EXPECT_EQ(Texts("-4"), 1);
  EXPECT_EQ(Texts("+3"), 0);
  const auto* label = first->GetComponentInChildren<engine::TextGraphic>(true);
  // The template gives the alpha a fresh copy should have. Inactive children are searched too, so
  // the label is found whether or not the template is active.
  const auto* shape = canvas->staminaValue->GetComponentInChildren<engine::TextGraphic>(true);
  EXPECT_EQ(label->color.a, shape->color.a) << "not the faded colour of its last rise";
}

// A value rises for a second and goes back to its pool a second after it has risen or its
// character went; one whose copy was destroyed is dropped. None is left to step afterwards.
TEST_F(WorldSignsTest, RisingValuesGoBackOnTimeWhateverBecomesOfThem) {
  struct Case {
    const char* what;
    double eventAt;  // seconds after the show when the event happens
    int event;       // 0 none, 1 the character goes, 2 the copy is destroyed
    double backBy;   // back in the pool by then (not 0.15 s before), -1 never
  };
  // 2.05 is one second of rise, one of waiting and a small margin. A character that goes at 0.5
  // ends the rise there: 0.5 + 1 + 0.05 = 1.55. One that goes at 1.2 changes nothing, because the
  // wait has run since 1.0.
  const Case cases[] = {{"rises and goes back", 0, 0, 2.05},
                        {"its character goes half way", 0.5, 1, 1.55},
                        {"its character goes as it has risen", 1.2, 1, 2.05},
                        {"its copy is destroyed", 0.5, 2, -1}};
  auto inPool = [this](engine::GameObject* o) {
    const auto& idle = canvas->staminaValuePool->deathPool;
    return std::any_of(idle.begin(), idle.end(), [o](const auto& h) { return h.get() == o; });
  };
  for (const Case& c : cases) {
    auto* character = engine::GameObject::Create("Character");
    // Another value on another character a little later keeps its own time.
    canvas->ShowStaminaValue(1, character->transform(), {});
    // A handle, so that the test can see the copy destroyed instead of holding a dead pointer.
    engine::Handle<engine::GameObject> copy(canvas->staminaValuePool->livePool.back().get());
    Seconds(0.25);
    canvas->ShowStaminaValue(2, person->transform(), {});
    engine::Handle<engine::GameObject> other(canvas->staminaValuePool->livePool.back().get());
    EXPECT_EQ(canvas->risingValueCount(), 2u) << c.what;
    double at = 0.25;
    if (c.event) {
      Seconds(c.eventAt - at);
      at = c.eventAt;
      if (c.event == 1) engine::Destroy(character);
      if (c.event == 2) engine::Destroy(copy.get());
    }
    if (c.backBy > 0) {
      // In the first case this waits 2.05 - 0.15 - 0.25 = 1.65 seconds, so the copy must still be
      // out at 1.90 and back at 2.05.
      Seconds(c.backBy - 0.15 - at);
      EXPECT_FALSE(inPool(copy.get())) << c.what << ": too early";
      Seconds(0.15);
      EXPECT_TRUE(inPool(copy.get())) << c.what;
      at = c.backBy;
    }
    // Brings each case to 2.35 seconds after the first show. The other value, shown at 0.25, is
    // then 2.10 seconds old and due back.
    Seconds(2.35 - at);
    EXPECT_FALSE(copy && c.event == 2) << c.what;
    EXPECT_TRUE(inPool(other.get())) << c.what << ": the later one";
    EXPECT_EQ(canvas->risingValueCount(), 0u) << c.what;
    if (c.event != 1) engine::Destroy(character);
    Frames(1);
  }
}

// A rising value starts its rise from where it stood over its character in the frame after its
// show: a character that moved between the two rises its value as one that stood there already.
TEST_F(WorldSignsTest, ARisingValueStartsFromItsCharacterInTheFrameAfterItsShow) {
  auto rise = [this](bool movedAfterShow) {
    auto* character = engine::GameObject::Create("Character");
    character->transform()->SetPosition({movedAfterShow ? 10.0f : 15.0f, 0, 0});
    canvas->ShowFoodValue(1, character->transform(), {});
    engine::GameObject* copy = canvas->foodValuePool->livePool.back().get();
    // No frame has run since the show, so both runs have their character at 15 when the rise
    // begins.
    character->transform()->SetPosition({15, 0, 0});
    std::vector<engine::Vec3> seen;
    // Compares four points along the rise, 6 frames apart, because a wrong start could still lead
    // to the right end.
    for (int i = 0; i < 4; ++i) {
      Seconds(0.1);
      seen.push_back(copy->transform()->position());
    }
    engine::Destroy(character);
    Seconds(2.5);
    return seen;
  };
  const std::vector<engine::Vec3> moved = rise(true), stood = rise(false);
  for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_TRUE(Near(moved[i], stood[i])) << i;
}

// While its rise does not play (paused or killed) a value keeps over its character.
TEST_F(WorldSignsTest, AValueWhoseRiseStoppedKeepsOverItsCharacter) {
  // The sideways part of the 3 units by which a value stands towards the camera. Unlike a bubble,
  // it has no further shift to the left.
  const float back = -SceneCanvas::CameraForward().x * 3.0f;
  for (const bool killed : {false, true}) {
    auto* character = engine::GameObject::Create("Character");
    canvas->ShowFoodValue(1, character->transform(), {});
    engine::GameObject* copy = canvas->foodValuePool->livePool.back().get();
    // Well inside the one-second rise, so there is a playing tween to stop.
    Seconds(0.3);
    if (killed) {
      engine::Tween::Kill(copy->transform());
    } else {
      engine::Tween::Pause(copy->transform());
    }
    character->transform()->SetPosition({19, 0, 0});
    Frames(1);
    EXPECT_NEAR(copy->transform()->position().x, 19 + back, 1e-3f) << killed;
    engine::Destroy(character);
    Seconds(2.5);
  }
}

TEST_F(WorldSignsTest, ResourceTextsCarryTheIncomeMarkup) {
  // With both flags on only the fourfold mark may show; the double mark must give way, not appear
  // beside it.
  const struct {
    bool ads, manager;
    const char* mark;  // the mark shown, or none
  } cases[] = {{false, false, nullptr}, {true, false, "double"}, {true, true, "fourTimes"}};
  for (const auto& c : cases) {
    Links().isAdsDouble = [&c] { return c.ads; };
    Links().isIncomeManager = [&c] { return c.manager; };
    const int before = static_cast<int>(canvas->resTextParent->transform()->childCount());
    canvas->GetResText(ResourcesType::Wood, "12", {0, 0, 0});
    ASSERT_EQ(static_cast<int>(canvas->resTextParent->transform()->childCount()), before + 1);
    // New texts are added as the last child, so the old count is the index of the new one.
    engine::Transform* made = canvas->resTextParent->transform()->GetChild(before);
    EXPECT_EQ(made->Find("Text")->gameObject()->GetComponent<engine::TextGraphic>()->text, "+12");
    for (const char* mark : {"double", "fourTimes"}) {
      engine::Transform* m = made->Find(std::string("Text/") + mark);
      ASSERT_NE(m, nullptr) << mark;
      // c.mark is tested first because a std::string must not be built from a null pointer, which
      // the row without a mark holds.
      EXPECT_EQ(m->gameObject()->activeSelf(), c.mark && std::string(c.mark) == mark) << mark;
    }
  }
  const int before = static_cast<int>(canvas->resTextParent->transform()->childCount());
  canvas->GetResText(ResourcesType::Coin, "5", {0, 0, 0});
  EXPECT_EQ(static_cast<int>(canvas->resTextParent->transform()->childCount()), before) << "coins have no text";
}

TEST_F(WorldSignsTest, SurvivorsBubblesAreTheWorldCanvasOwn) {
  CharacterCanvas* characters = CharacterCanvas::Current();
  ASSERT_NE(characters, nullptr);
  characters->ShowEmoji(person->transform(), EmojiType::Bed, {});
  // The entry is looked up in the world canvas although the bubble was shown through the
  // characters' canvas, which proves that both share one set of bubbles.
  const EmojiObj* entry = canvas->emoji->EntryOf(person->transform());
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->emoji);
  characters->HideEmoji(person->transform());
  EXPECT_FALSE(canvas->emoji->EntryOf(person->transform())->emoji);
}

}  // namespace
}  // namespace driftholm::testing
