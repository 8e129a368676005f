/*
 * Checks the component that keeps a label's text in the current language. It takes its key from an
 * enum value or a string, looks the text up when it starts on the first frame, and subscribes to
 * the manager's reload list so that later changes reach it. The tests follow that subscription
 * through copying, a repeated start and destruction.
 */
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/LanguageText.h"

namespace driftholm {
namespace {

using engine::SystemLanguage;

// The manager is created in set-up, after the packs and the device language are in place, so the
// labels find it in English.
class LanguageTextTest : public testing::LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    engine::DeviceLanguage::Override(SystemLanguage::English);
    manager = LanguageManager::Instance();
  }
  // Set the key on the returned component before the next frame: the label starts then and looks
  // its key up.
  template <class TextT>
  std::pair<LanguageText*, TextT*> MakeText() {
    auto* go = engine::GameObject::Create("Label", true);
    auto* text = go->AddComponent<TextT>();
    auto* lt = go->AddComponent<LanguageText>();
    return {lt, text};
  }
  LanguageManager* manager = nullptr;
};

TEST_F(LanguageTextTest, ShowsItsKeyAndFollowsAChange) {
  auto [byId, plain] = MakeText<engine::Text>();
  byId->Id = UIButtonLanguage::Button_OK;
  auto [byString, rich] = MakeText<engine::RichText>();
  byString->isUseStringId = true;
  byString->languageId = "Apple";
  rt->StepFrame(0.01);
  EXPECT_EQ(plain->text, "OK");
  // An enum key is turned into its name and stored as the string key, so both kinds end in the
  // same lookup.
  EXPECT_EQ(byId->languageId, "Button_OK");
  EXPECT_EQ(rich->text, "Apple");
  EXPECT_EQ(manager->ReloadAction.size(), 2u);

  ProvideChineseFont();
  manager->ChangeText(SystemLanguage::ChineseSimplified);
  rt->StepFrame(0.01);  // the font arrives, then the texts change
  EXPECT_EQ(plain->text, "好的");
  EXPECT_EQ(rich->text, "苹果");
}

TEST_F(LanguageTextTest, StartsOnceAndLeavesTheListWhenDestroyed) {
  auto [lt, plain] = MakeText<engine::Text>();
  lt->Id = UIButtonLanguage::Button_OK;
  rt->StepFrame(0.01);
  lt->Start();  // a second start does not subscribe again
  EXPECT_EQ(manager->ReloadAction.size(), 1u);
  engine::Destroy(lt->gameObject());
  // Destroy takes effect with the frame, so the list is checked after one step.
  rt->StepFrame(0.01);
  EXPECT_EQ(manager->ReloadAction.size(), 0u);
  // Japanese needs no font, so a subscription left behind would run within this call.
  manager->ChangeText(SystemLanguage::Japanese);  // nothing runs on the gone text
}

TEST_F(LanguageTextTest, AMissingKeyByValueIsLogged) {
  auto [byId, plain] = MakeText<engine::Text>();
  byId->Id = UIButtonLanguage::Button_Skip;  // no pack has it
  auto [byString, other] = MakeText<engine::Text>();
  byString->isUseStringId = true;
  byString->languageId = "NoSuchKey";
  // Drops messages from set-up, so the checks below see just this frame's lookups.
  engine::Log::Clear();
  rt->StepFrame(0.01);
  EXPECT_EQ(plain->text, "没有找到相应配置");
  EXPECT_EQ(other->text, "没有找到相应配置");
  // Both labels show the "not found" text, but a warning is written for the enum key and not for
  // the free string.
  EXPECT_TRUE(engine::Log::Contains("Button_Skip"));
  EXPECT_FALSE(engine::Log::Contains("NoSuchKey"));
}

TEST_F(LanguageTextTest, ACopySubscribesOnItsOwn) {
  auto [lt, plain] = MakeText<engine::Text>();
  lt->Id = UIButtonLanguage::Button_OK;
  // Copied before the first frame, so original and copy both start, and subscribe, in the same
  // step. Destroying the original then removes one subscription and leaves the copy's.
  engine::GameObject* copy = engine::Instantiate(lt->gameObject());
  rt->StepFrame(0.01);
  EXPECT_EQ(manager->ReloadAction.size(), 2u);
  engine::Destroy(lt->gameObject());
  rt->StepFrame(0.01);
  EXPECT_EQ(manager->ReloadAction.size(), 1u);
  EXPECT_EQ(copy->GetComponent<engine::Text>()->text, "OK");
}

TEST(UIButtonLanguage, ValueNamesAreKeys) {
  EXPECT_STREQ(ToString(UIButtonLanguage::Text_DirectorNeed), "Text_DirectorNeed");
  // The number is pinned as well: a value inserted before this one would shift it and fail here.
  EXPECT_EQ(static_cast<int>(UIButtonLanguage::Button_FishingStart), 28);
  for (UIButtonLanguage id : AllUIButtonLanguages()) EXPECT_EQ(ParseUIButtonLanguage(ToString(id)), id);
  EXPECT_EQ(AllUIButtonLanguages().size(), 31u);
}

}  // namespace
}  // namespace driftholm
