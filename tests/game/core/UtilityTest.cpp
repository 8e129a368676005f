/*
 * Pins down the results of the game's small helpers: time and price texts, colours, angles,
 * curves, hierarchy walks, asset keys, pooled string builders and delayed actions. Pure functions
 * are compared with literal values, several through tables that print the input of a failing row.
 * Tests that create objects first put an engine::Runtime on the stack, and those that wait drive
 * it with StepFrame, so a delay is counted in frames of known length. The random seed, clock, log
 * and builder pool are reached through static calls, so a test seeds, sets or clears them before
 * it relies on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/ExpandUtility.h"
#include "game/core/MonoHelper.h"
#include "game/core/PathUtil.h"
#include "game/core/RandomStateTag.h"
#include "game/core/StringUtility.h"
#include "game/core/Utility.h"
#include "game/core/Varn.h"

using namespace driftholm;
using engine::GameObject;
using engine::Vec3;

// The compact form drops zero units at the end, so 3600 gives "1h" and 60 gives "01m", yet 0 still
// gives "0s". The minute form never rolls over into hours: 3661 s is 61 minutes and 1 second, and
// 360000 s is 6000 minutes. Hours likewise run past 24 instead of turning into days.
TEST(Utility, FormatTimeTexts) {
  struct Case {
    int s;
    bool compact;
    const char* hms;
    const char* ms;
  };
  const Case cases[] = {
      {3661, true, "1h01m01s", "61m01s"}, {3600, true, "1h", "60m"},      {125, true, "02m05s", "02m05s"},
      {0, true, "0s", "0s"},              {59, true, "59s", "59s"},        {60, true, "01m", "01m"},
      {3665, false, "01:01:05", "61:05"}, {86399, false, "23:59:59", "1439:59"},
      {360000, false, "100:00:00", "6000:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utility::FormatTimeHMS(c.s, c.compact), c.hms) << c.s;
    EXPECT_EQ(Utility::FormatTimeMS(c.s, c.compact), c.ms) << c.s;
  }
}

// The shown price is divided by the discount, so "$4.99" at 0.5 gives 4.99 / 0.5 = 9.98. Currency
// sign, grouping and decimal mark survive, while spaces are dropped. A discount of 0 returns the
// price as given instead of dividing by it, and a text without a number gives "0".
TEST(Utility, OriginalPriceOfADiscountedPrice) {
  struct Case {
    const char* price;
    double discount;
    const char* expected;
  };
  const Case cases[] = {
      {"$4.99", 0.5, "$9.98"},     {"1,299", 0.5, "2,598"},  {"€ 5", 1, "€5"},
      {"$4.99", 0, "$4.99"},       {"", 0.5, "0"},           {"   ", 0.5, "0"},
      {"free", 0.5, "0"},          {"US$ 12.00 ", 0.5, "US$24.00"},
      // A run of digits is one number, not its first three digits.
      {"¥1200", 0.5, "¥2400"},
      // A decimal comma is read as one, and kept in the result.
      {"4,99 €", 0.5, "9,98€"},    {"1.299,99 €", 0.5, "2.599,98€"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::CalculateOriginalPriceFormatted(c.price, c.discount), c.expected) << c.price;
}

// The first flag asks for two decimals, the second for thousands separators. Without decimals a
// half goes up: 1234.5 becomes 1,235, where rounding to the even neighbour would give 1,234.
TEST(Utility, FormatPricePatterns) {
  EXPECT_EQ(Utility::FormatPrice(1234.5, true, true), "1,234.50");
  EXPECT_EQ(Utility::FormatPrice(1234.5, false, true), "1,235");
  EXPECT_EQ(Utility::FormatPrice(1234.5, true, false), "1234.50");
  EXPECT_EQ(Utility::FormatPrice(1234.4, false, false), "1234");
}

// Reading takes six or eight hex digits after a '#', in either case, or a known colour name; the
// rejected inputs all give the clear colour. Writing leaves out both the '#' and the alpha, and
// rounds: 0.5 * 255 = 127.5 becomes 128, which is 80 in hex.
TEST(Utility, HtmlColours) {
  EXPECT_EQ(Utility::Color16ToColor("#FF0000"), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(Utility::Color16ToColor("#00ff0080").a, 128.0f / 255.0f);
  EXPECT_EQ(Utility::Color16ToColor("red"), (engine::Color{1, 0, 0, 1}));
  for (const char* bad : {"", "#12", "#GG0000", "FF0000", "nocolour"}) {
    EXPECT_EQ(Utility::Color16ToColor(bad), engine::Color::clear()) << bad;
  }
  EXPECT_EQ(Utility::ColorToColor16({1, 0.5f, 0, 1}), "FF8000");
  EXPECT_EQ(Utility::ColorToColor16(Utility::Color16ToColor("#12AB9F")), "12AB9F");
}

TEST(Utility, WrapAndAngles) {
  // The upper end is excluded, so 5 in 0..5 wraps to 0 and -1 comes back in as 4. LoopNext steps
  // first and then wraps: 4 + 1 reaches the end 5 and returns to the start 2.
  EXPECT_EQ(Utility::Wrap(5, 0, 5), 0);
  EXPECT_EQ(Utility::Wrap(-1, 0, 5), 4);
  EXPECT_EQ(Utility::LoopNext(4, 2, 5), 2);
  EXPECT_FLOAT_EQ(Utility::GetAngle({1, 0, 0}, {0, 1, 0}), 90);
  // The axis gives the angle its sign. Turning from x to y runs about +z, so measuring about -z
  // makes the same 90 degrees negative.
  EXPECT_FLOAT_EQ(Utility::GetAngle({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -90);
  // A zero vector has no direction; the angle is then 0 and not NaN.
  EXPECT_EQ(Utility::GetAngle({0, 0, 0}, {0, 1, 0}), 0);
  EXPECT_TRUE(Utility::IsEqualFloat(1.0f, 1.0005f, 0.001f));
  EXPECT_FALSE(Utility::IsEqualFloat(1.0f, 1.002f, 0.001f));
}

// The height is left out, so y is 0 whatever the objects' own heights. Null entries count neither
// in the sum nor in the divisor: (2 + 4) / 2 = 3 and (4 + 8) / 2 = 6, where dividing by three
// would give 2 and 4. With nothing to average the result is the zero vector.
TEST(Utility, XZCenterCountsOnlyObjectsThatAreThere) {
  engine::Runtime rt;
  auto* a = GameObject::Create("a");
  a->transform()->SetPosition({2, 5, 4});
  auto* b = GameObject::Create("b");
  b->transform()->SetPosition({4, 1, 8});
  EXPECT_EQ(Utility::CalculateXZCenter({a, nullptr, b}), (Vec3{3, 0, 6}));
  EXPECT_EQ(Utility::CalculateXZCenter({}), Vec3{});
  EXPECT_EQ(Utility::CalculateXZCenter({nullptr}), Vec3{});
}

TEST(Utility, StrikethroughAndGrey) {
  engine::Runtime rt;
  auto* textObject = GameObject::Create("Price", true);
  textObject->rectTransform()->SetSizeDelta({200, 40});
  auto* text = textObject->AddComponent<engine::Text>();
  GameObject* line = Utility::AddStrikethrough(text, {1, 0, 0, 1}, 3, 10);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name(), "Strikethrough");
  EXPECT_EQ(line->transform()->parent(), textObject->transform());
  // The line is as wide as the text's rectangle plus the extra width, 200 + 10, and as high as the
  // thickness, 3.
  EXPECT_EQ(line->rectTransform()->sizeDelta(), (engine::Vec2{210, 3}));
  EXPECT_EQ(Utility::AddStrikethrough(nullptr, {}, 1, 0), nullptr);
  // Greying works down the hierarchy: it is called on the text's object, yet the image of the
  // strikethrough below it changes material too.
  Utility::SetUIDray(textObject, true);
  EXPECT_EQ(text->material, Utility::uiGrayMat());
  EXPECT_EQ(line->GetComponent<engine::Image>()->material, Utility::uiGrayMat());
  Utility::SetUIDray(textObject, false);
  EXPECT_EQ(text->material, "");
}

TEST(Utility, TimeStampsReadTheDateAsItStands) {
  // The stamp is in milliseconds and ignores the machine's time zone: one whole day after the
  // epoch is 86400000, plus the 5 ms passed last.
  EXPECT_EQ(Utility::GetTimeStamp(1970, 1, 2, 0, 0, 0, 5), 86400005);
  engine::Clock::SetNow({2024, 3, 5, 22, 0, 0});
  // At 22:00 the next midnight is 2 * 3600 = 7200 s away; each further day asked for adds 86400.
  EXPECT_DOUBLE_EQ(Utility::GetTimeUntilMidnight(1), 7200);
  EXPECT_DOUBLE_EQ(Utility::GetTimeUntilMidnight(2), 7200 + 86400);
  // The fixed time would otherwise stay in force for later tests. What follows holds on any date,
  // because midnight is a whole multiple of a day's 86400000 ms.
  engine::Clock::UseSystem();
  EXPECT_EQ(Utility::GetTodayTimeStamp(0, 0, 0, 0) % 86400000, 0);
}

// The caller supplies the parser, and an empty optional from it means the name is unknown. That
// case returns false and logs an error naming the text, so a bad table entry can be traced.
TEST(Utility, EnumByNameRefusesWhatItCannotRead) {
  auto parse = [](std::string_view s) -> std::optional<int> {
    if (s == "One") return 1;
    return std::nullopt;
  };
  int out = 0;
  EXPECT_FALSE(Utility::TrySwitchStrToEnum("", out, parse));
  EXPECT_TRUE(Utility::TrySwitchStrToEnum("One", out, parse));
  EXPECT_EQ(out, 1);
  // Emptied here so that the error found below can only come from the "Two" call.
  engine::Log::Clear();
  EXPECT_FALSE(Utility::TrySwitchStrToEnum("Two", out, parse));
  EXPECT_TRUE(engine::Log::Contains("Two", engine::LogLevel::Error));
}

namespace {
// Shared by the animator and random tag tests. The first needs the clip lengths and the looping
// default state, the second the Int parameter that the tag writes to.
constexpr const char* kController = R"({
  "name": "Test",
  "clips": [{"name": "Idle", "length": 2, "loop": true}, {"name": "Walk", "length": 1.5}],
  "defaultState": "Idle",
  "parameters": [{"name": "RandomTag", "type": "Int"}]
})";
}  // namespace

TEST(Utility, AnimatorLengths) {
  engine::Runtime rt;
  auto* an = GameObject::Create("Figure")->AddComponent<engine::Animator>();
  an->SetController(engine::AnimatorController::Parse(kController));
  EXPECT_FLOAT_EQ(Utility::GetCurAnimationDuration(*an), 2.0f);
  // 25 frames of 0.02 s leave 2 - 0.5 = 1.5 s of the clip. The tolerance of 0.03 covers one frame
  // more or less.
  for (int i = 0; i < 25; ++i) rt.StepFrame(0.02);  // half a second into the idle clip
  EXPECT_NEAR(Utility::GetCurAnimationResidue(*an), 1.5f, 0.03f);
  EXPECT_FLOAT_EQ(Utility::GetAnimatorDuration(*an, "Walk"), 1.5f);
  // A clip the controller doesn't have counts as zero long, so the caller gets no error.
  EXPECT_FLOAT_EQ(Utility::GetAnimatorDuration(*an, "Run"), 0);
}

TEST(RandomStateTag, DrawsAVariantAndAvoidsTheCurrentOne) {
  engine::Random::Seed(7);
  RandomStateTag tag;
  tag.idCount = 3;
  std::set<int> seen;
  // Draws run from 1 to idCount, both included. 200 draws are plenty for all three values to turn
  // up, and the fixed seed makes the outcome repeatable.
  for (int i = 0; i < 200; ++i) seen.insert(tag.Draw());
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  tag.NeedWithOut = true;
  tag.NowCount = 2;
  for (int i = 0; i < 200; ++i) EXPECT_NE(tag.Draw(), 2);
  engine::Runtime rt;
  auto* an = GameObject::Create("Figure")->AddComponent<engine::Animator>();
  an->SetController(engine::AnimatorController::Parse(kController));
  // Entering the state draws a variant and stores it in the animator's RandomTag parameter. The
  // avoidance of 2 is still on, and since draws start at 1, a 0 here would mean that no variant
  // was stored.
  tag.OnStateEnter(*an);
  EXPECT_NE(an->GetInteger("RandomTag"), 0);
  EXPECT_NE(an->GetInteger("RandomTag"), 2);
  // With no variants there is nothing to draw from, and the result is 0.
  tag.idCount = 0;
  EXPECT_EQ(tag.Draw(), 0);
  // One variant that must avoid itself would redraw for ever; it keeps the variant instead.
  tag.idCount = 1;
  tag.NowCount = 1;
  EXPECT_EQ(tag.Draw(), 1);
}

TEST(Varn, BezierCurves) {
  const Vec3 a{0, 0, 0}, b{1, 2, 0}, c{2, 0, 0}, d{3, 3, 3};
  // The curve parameter is clamped to 0..1, so values outside it give the end points instead of
  // running past them.
  EXPECT_EQ(Varn::Bezier(a, b, c, -1), a);
  EXPECT_EQ(Varn::Bezier(a, b, c, 2), c);
  // Halfway the weights are 1/4, 1/2 and 1/4: x is 0.5 * 1 + 0.25 * 2 = 1 and y is 0.5 * 2 = 1.
  EXPECT_EQ(Varn::Bezier(a, b, c, 0.5f), (Vec3{1, 1, 0}));
  EXPECT_EQ(Varn::Bezier(a, b, c, d, 1), d);
  // The fixed cubic and the list version must describe the same curve. They are compared with a
  // tolerance because rounding may differ between the two ways of computing it.
  const Vec3 cubic = Varn::Bezier(a, b, c, d, 0.5f);
  const Vec3 list = Varn::Bezier(std::vector<Vec3>{a, b, c, d}, 0.5f);
  EXPECT_NEAR(cubic.x, list.x, 1e-5);
  EXPECT_NEAR(cubic.y, list.y, 1e-5);
  EXPECT_NEAR(cubic.z, list.z, 1e-5);
  // A single point makes no curve, and the result is the zero vector, not that point.
  EXPECT_EQ(Varn::Bezier(std::vector<Vec3>{d}, 0.5f), Vec3{});
}

TEST(Varn, AnglesAndSizes) {
  // The first point is the corner. Seen from the origin the other two lie along x and z, which is
  // 90 degrees; with the corner at the second point it would be 45.
  EXPECT_FLOAT_EQ(Varn::AngleBetweenPoints({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), 90);
  EXPECT_EQ(Varn::AngleBetweenPoints({0, 0, 0}, {0, 0, 0}, {0, 0, 1}), 0);
  EXPECT_FLOAT_EQ(Varn::PointToAngle({0, 0}, {0, 1}), 90);
  EXPECT_EQ(Varn::GetNormal({1, 0, 0}, {0, 1, 0}), (Vec3{0, 0, 1}));
  // The size shrinks by one factor for both sides, the smaller of the two ratios: min(200 / 400,
  // 200 / 100) = 0.5 gives 200 by 50. A size that already fits isn't enlarged.
  EXPECT_EQ(Varn::AdjustSize({400, 100}, {200, 200}), (engine::Vec2{200, 50}));
  EXPECT_EQ(Varn::AdjustSize({100, 400}, {200, 200}), (engine::Vec2{50, 200}));
  EXPECT_EQ(Varn::AdjustSize({10, 10}, {200, 200}), (engine::Vec2{10, 10}));
}

TEST(Varn, ShuffleCardsKeepsTheCards) {
  engine::Random::Seed(3);
  std::vector<int> empty;
  Varn::ShuffleCards(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{7};
  Varn::ShuffleCards(one);
  EXPECT_EQ(one, std::vector<int>{7});
  std::vector<int> cards(20);
  std::iota(cards.begin(), cards.end(), 0);
  Varn::ShuffleCards(cards);
  std::vector<int> sorted = cards;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted[0], 0);
  EXPECT_EQ(sorted[19], 19);
  EXPECT_NE(cards, sorted);  // twenty cards and a fixed seed do move
}

TEST(Varn, HierarchyWalks) {
  engine::Runtime rt;
  auto* root = GameObject::Create("Root");
  auto make = [](const char* name, GameObject* parent) {
    auto* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  };
  auto* a = make("A", root);
  auto* a1 = make("A1", a);
  auto* b = make("B", root);
  std::vector<GameObject*> list;
  Varn::GetAllChild(list, root, true);
  // The walk goes depth first with each parent ahead of its children, so A1 comes before B, its
  // parent's sibling.
  EXPECT_EQ(list, (std::vector<GameObject*>{root, a, a1, b}));
  EXPECT_EQ(Varn::GetRoute(a1->transform(), "/"), "Root/A/A1");
  Varn::SetLayerRecursively(root, 5);
  EXPECT_EQ(a1->layer(), 5);
  // A position past the end is cut to the last one: Root has two children, so 9 ends up as index
  // 1.
  Varn::SetGameObjectChildOrder(a, 9);
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  // A walk that starts on a full list adds nothing.
  std::vector<GameObject*> full(100000, nullptr);
  Varn::GetAllChild(full, root, true);
  EXPECT_EQ(full.size(), 100000u);
  EXPECT_EQ(ExpandUtility::FindTarget(root->transform(), "A1", true), a1->transform());
  EXPECT_EQ(ExpandUtility::FindTarget(root->transform(), "Nope", false), nullptr);
  // SetChild also changes the parent: A1 leaves A and becomes the first child of Root.
  ExpandUtility::SetChild(root, a1, 0);
  EXPECT_EQ(root->transform()->GetChild(0), a1->transform());
  EXPECT_NE(ExpandUtility::GetOrAddComponent<engine::Camera>(b), nullptr);
  EXPECT_EQ(ExpandUtility::x0z({1, 2, 3}), (Vec3{1, 0, 3}));
  const Vec3 turned = ExpandUtility::Rotate({1, 0, 0}, {0, 1, 0}, 90);
  EXPECT_NEAR(turned.z, -1, 1e-5);
}

TEST(Varn, ViewportAndDeveloperDevice) {
  engine::Runtime rt;
  auto* camObject = GameObject::Create("Main Camera");
  // IsInViewport receives only a point, so the camera has to be findable as the main one.
  camObject->SetTag(engine::Camera::kMainCameraTag);
  // Ten units back and looking along +z, the camera has the origin in front of it. The point at x
  // = 100 is also in front, but far outside the view at that depth.
  camObject->transform()->SetPosition({0, 0, -10});
  camObject->AddComponent<engine::Camera>();
  EXPECT_TRUE(Varn::IsInViewport(Vec3{0, 0, 0}));
  EXPECT_FALSE(Varn::IsInViewport(Vec3{0, 0, -20}));  // behind the camera
  EXPECT_FALSE(Varn::IsInViewport(Vec3{100, 0, 0}));
  EXPECT_FALSE(Varn::IsMyDevice());  // no developer device is configured
}

TEST(PathUtil, KeysOfEveryFolder) {
  EXPECT_EQ(PathUtil::GetUIPath("MainPanel"), "Assets/zDriftholm/Resource/UI/MainPanel.prefab");
  EXPECT_EQ(PathUtil::GetUIPath("Tip", std::string("Hud")), "Assets/zDriftholm/Resource/UI/Hud/Tip.prefab");
  // An empty folder is not the same as no folder: its slash is still written, which gives the
  // double slash.
  EXPECT_EQ(PathUtil::GetUIPath("Tip", std::string()), "Assets/zDriftholm/Resource/UI//Tip.prefab");
  EXPECT_EQ(PathUtil::GetBuildPath("Camp_Lv2", 1, std::string("Camp")),
            "Assets/zDriftholm/Resource/Build/Scene_1/Camp/Camp_Lv2.prefab");
  EXPECT_EQ(PathUtil::GetBuildPath("Raft", 2), "Assets/zDriftholm/Resource/Build/Scene_2/Raft.prefab");
  EXPECT_EQ(PathUtil::GetSpriteAtlasPath("Normal"), "Assets/zDriftholm/UISprites/SpriteAtlas/Normal.spriteatlas");
  // Sound and effect keys carry no file extension, unlike the other kinds here.
  EXPECT_EQ(PathUtil::GetSoundPath("coin"), "Assets/zDriftholm/Audio/coin");
  EXPECT_EQ(PathUtil::GetEffectPath("Smoke"), "Assets/zDriftholm/Prefabs/Effect/Smoke");
  EXPECT_EQ(PathUtil::GetFontPath("Latin"), "Assets/zDriftholm/Resource/Fonts/Latin.asset");
  EXPECT_EQ(PathUtil::GetSpritePath("Icon"), "Assets/zDriftholm/UISprites/Icon.png");
  EXPECT_EQ(PathUtil::GetPublicSpritePath("Icon"), "Assets/zDriftholm/UISprites/Public/Icon.png");
  EXPECT_EQ(PathUtil::GetModelPath("Box"), "Assets/zDriftholm/Prefabs/Model/Box.prefab");
  EXPECT_EQ(PathUtil::GetMaterialPath("Sea", std::string("World")), "Assets/zDriftholm/Materials/World/Sea.mat");
}

TEST(StringUtility, ConcatAndFormatOnPooledBuilders) {
  // Starts the count of created builders at zero. Each call below returns its builder before the
  // next asks for one, so one builder serves them all.
  StringUtility::ResetPool();
  EXPECT_EQ(Str::Concat("Unit", 5), "Unit5");
  EXPECT_EQ(Str::Concat("a", 1.5f, "b"), "a1.5b");
  const std::vector<std::string> parts{"x", "y", "z"};
  EXPECT_EQ(Str::Concat(parts), "xyz");
  EXPECT_EQ(Str::Format("{0}_{1}_{2}", "Unit", 1, 130201), "Unit_1_130201");
  EXPECT_EQ(Str::Format("{1}-{0}", parts), "y-x");
  // Builders go back and are handed out again instead of made anew.
  EXPECT_EQ(StringUtility::CreatedCount(), 1);
  // A builder handed back with text in it must come out empty, or the next text would begin with
  // the old one.
  auto builder = Str::GetStringBuilder();
  builder->append("left over");
  Str::Release(std::move(builder));
  EXPECT_TRUE(Str::GetStringBuilder()->empty());
}

// The pool counts the builders it has made. Making number MaxCount is still quiet; the one after
// that logs the warning but is handed out all the same.
TEST(StringUtility, WarnsOnceThePoolHasMadeMaxCount) {
  StringUtility::ResetPool();
  std::vector<std::unique_ptr<std::string>> held;
  for (int i = 0; i < StringUtility::MaxCount - 1; ++i) held.push_back(StringUtility::GetStringBuilder());
  engine::Log::Clear();
  held.push_back(StringUtility::GetStringBuilder());
  EXPECT_FALSE(engine::Log::Contains("Pool count reach to MaxCount."));
  held.push_back(StringUtility::GetStringBuilder());
  EXPECT_TRUE(engine::Log::Contains("Pool count reach to MaxCount.", engine::LogLevel::Warning));
  for (auto& b : held) StringUtility::Release(std::move(b));
  // MaxCount + 1 builders were handed back, but the pool keeps no more than MaxCount.
  EXPECT_EQ(StringUtility::PooledCount(), StringUtility::MaxCount);
  StringUtility::ResetPool();
}

// A delayed action runs once, after its time or in a frame where its condition holds. The frames
// add up to 0.4 s, short of the 0.5 s delay, then to 0.6 s, past it. The last 0.6 s show that
// nothing runs twice.
TEST(MonoHelper, RunsAfterTimeOrWhenAConditionHolds) {
  engine::Runtime rt;
  int timed = 0, conditional = 0, atOnce = 0;
  bool ready = false;
  MonoHelper::DelayAction(0.5f, [&] { ++timed; });
  MonoHelper::DelayAction(ResultCallBack<bool>([&] { return ready; }), [&] { ++conditional; });
  MonoHelper::DelayAction(ResultCallBack<bool>([] { return true; }), [&] { ++atOnce; });
  EXPECT_EQ(atOnce, 1);  // ran before DelayAction returned
  ASSERT_NE(MonoHelper::ins.get(), nullptr);
  EXPECT_EQ(MonoHelper::ins->gameObject()->name(), "MonoHelper");
  for (int i = 0; i < 20; ++i) rt.StepFrame(0.02);
  EXPECT_EQ(timed, 0);
  EXPECT_EQ(conditional, 0);
  ready = true;
  for (int i = 0; i < 10; ++i) rt.StepFrame(0.02);
  EXPECT_EQ(timed, 1);
  EXPECT_EQ(conditional, 1);
  for (int i = 0; i < 30; ++i) rt.StepFrame(0.02);
  EXPECT_EQ(timed, 1);
  EXPECT_EQ(conditional, 1);
}

TEST(MonoHelper, PendingActionsDieWithTheScene) {
  // An empty scene is enough: it gives the helper a scene to belong to, and loading it again
  // replaces that scene.
  engine::SceneManager::Register("MonoHelperScene", [](engine::Scene&) {});
  engine::Runtime rt;
  auto op = rt.LoadSceneAsync("MonoHelperScene");
  while (!op->isDone()) rt.StepFrame(0.02);
  int ran = 0;
  MonoHelper::DelayAction(0.1f, [&] { ++ran; });
  op = rt.LoadSceneAsync("MonoHelperScene");
  while (!op->isDone()) rt.StepFrame(0.02);
  // 20 frames make 0.4 s, well beyond the 0.1 s delay, so a surviving action would have run by
  // now.
  for (int i = 0; i < 20; ++i) rt.StepFrame(0.02);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(MonoHelper::ins.get(), nullptr);  // the helper went with its scene
  // Get makes a new helper when the old one is gone, and exactly one then exists.
  ASSERT_NE(MonoHelper::Get(), nullptr);
  EXPECT_EQ(rt.FindObjectsOfType<MonoHelper>().size(), 1u);
}
