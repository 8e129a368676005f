/*
 * Feeds event messages, as JSON text, into the SDK manager's callback and checks what each kind
 * does to the flags, the log, the sound, the toasts and a waiting reward. The reward does not run
 * inside the callback: the message sets a mark, and the ad manager acts on it in the next frame.
 * The last tests turn to what is asked of the host itself: the device id, the market page and the
 * version. The fixture replaces the toast link with one that counts the toasts and keeps the last
 * text and duration.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/SDKManager.h"
#include "game/sdk/analytics/SDKLog.h"
#include "platform/NativeBridge.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class SDKCallbackTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    sdk = SDKManager::Instance();
    // The count starts from 0 after the world has started, so it holds only the toasts a test
    // causes.
    toasts = 0;
    Links().showToast = [this](const std::string& text, float seconds) {
      ++toasts;
      lastToast = text;
      lastToastSeconds = seconds;
    };
  }
  SDKManager* sdk = nullptr;
  int toasts = 0;
  std::string lastToast;
  float lastToastSeconds = 0;
};

// A host that cannot tell its device id.
class MuteBridge : public platform::NativeBridge {
 public:
  std::string GetDeviceUnid() override { return ""; }
};
}  // namespace

TEST_F(SDKCallbackTest, TheStartReportsTheInitThenTheLogin) {
  ASSERT_TRUE(sdk->IsInit);
  const auto lines = engine::Log::Lines();
  // Gives the index of the first line with exactly this text, or -1. The init line is asserted
  // first, because against a missing one, at -1, any login line would seem to come later.
  auto at = [&lines](const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text == text) return static_cast<int>(i);
    }
    return -1;
  };
  ASSERT_GE(at("NALO::初始化成功"), 0);
  EXPECT_GT(at("NALO::登录成功"), at("NALO::初始化成功"));
  engine::Log::Clear();
  sdk->SDKCallback(R"({"eventType":1,"data":{"code":0}})");
  // The code alone decides: 0 means failure, even when the message brings further data with it.
  sdk->SDKCallback(R"({"eventType":2,"data":{"code":0,"data":{"a":1}}})");
  EXPECT_TRUE(engine::Log::Contains("NALO::初始化失败"));
  EXPECT_TRUE(engine::Log::Contains("NALO::登录失败"));
  sdk->SDKCallback("not a message");
  EXPECT_TRUE(engine::Log::Contains("NALO::回调数据无法解析，已忽略", engine::LogLevel::Error));
}

TEST_F(SDKCallbackTest, TheAdMessagesSetAndClearTheFlags) {
  sdk->haveRewardAd = false;
  sdk->SDKCallback(SDKManager::kRewardAdLoaded);
  EXPECT_TRUE(sdk->haveRewardAd);
  EXPECT_FALSE(sdk->loadingRewardAd);
  sdk->SDKCallback(R"({"eventType":4,"data":{"code":0}})");
  EXPECT_TRUE(sdk->haveRewardAd) << "a failed load keeps a loaded ad";

  // The reward: the flag goes, the ad front runs the reward on its next frame, the sound is back.
  int rewarded = 0;
  AdsManager::successCallback = [&rewarded] { ++rewarded; };
  // The sound is closed first, as it would be during an ad; otherwise finding it on again would
  // prove nothing.
  AudioManager::instance->CloseAudio();
  sdk->SDKCallback(SDKManager::kRewardAdEarned);
  EXPECT_FALSE(sdk->haveRewardAd);
  EXPECT_TRUE(AdsManager::Instance()->isSuccessCallback);
  EXPECT_EQ(rewarded, 0);
  EXPECT_FALSE(AudioManager::instance->srcBgm->mute);
  Frames(1);
  EXPECT_EQ(rewarded, 1);

  // A failed show: the no-ads toast for a second, the loaded flag as it was, the sound back.
  sdk->haveRewardAd = true;
  AudioManager::instance->CloseAudio();
  sdk->SDKCallback(SDKManager::kRewardAdShowFailed);
  EXPECT_TRUE(sdk->haveRewardAd);
  EXPECT_EQ(toasts, 1);
  EXPECT_EQ(lastToast, LinkText("Toast_NoAdsYet"));
  EXPECT_FLOAT_EQ(lastToastSeconds, 1);
  EXPECT_FALSE(AudioManager::instance->srcBgm->mute);
}

TEST_F(SDKCallbackTest, TheOtherKindsChangeNothing) {
  // Kinds 1, 2, 4 and 5 are left out, as they have effects of their own.
  for (int kind : {0, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
    sdk->haveRewardAd = true;
    sdk->IsInit = false;
    sdk->loadingRewardAd = true;
    AdsManager::Instance()->isSuccessCallback = false;
    // The messages carry code 1, not the 0 of a failure, and the flags are preset so that an init,
    // a finished load or a reward would each flip one of them.
    sdk->SDKCallback(R"({"eventType":)" + std::to_string(kind) + R"(,"data":{"code":1}})");
    EXPECT_TRUE(sdk->haveRewardAd) << kind;
    EXPECT_FALSE(sdk->IsInit) << kind;
    EXPECT_TRUE(sdk->loadingRewardAd) << kind;
    EXPECT_FALSE(AdsManager::Instance()->isSuccessCallback) << kind;
  }
  EXPECT_EQ(toasts, 0);
}

// A host without an id gets one id of its own, made once and kept: never one shared by every
// such device. The server's login and the first-start mark send it.
TEST_F(SDKCallbackTest, AHostWithoutADeviceIdGetsAnInstallIdMadeOnceAndKept) {
  MuteBridge bridge;
  platform::NativeBridge::SetCurrent(&bridge);
  const std::string id = SDKManager::GetDevUnid();
  EXPECT_NE(id, "123456");
  EXPECT_TRUE(platform::DesktopNativeBridge::IsWellFormed(id)) << id;
  EXPECT_EQ(SDKManager::GetDevUnid(), id);
  EXPECT_EQ(store->GetString("install_unid"), id);
  // Another install of the same host makes another.
  auto other = engine::PrefStore::InMemory();
  // Replacing the store stands for another install on the same host. The first store has to be
  // back before FirstLogin, which is expected to send the first id.
  engine::PrefStore::SetCurrent(other.get());
  EXPECT_NE(SDKManager::GetDevUnid(), id);
  engine::PrefStore::SetCurrent(store.get());
  SDKLog::FirstLogin();
  // The bridge lives on this test's stack, so it is taken out of use before it is destroyed.
  platform::NativeBridge::SetCurrent(nullptr);
  EXPECT_EQ(driftholm::testing::DesignIds().back(), "FirstInGame:" + id);
  EXPECT_EQ(driftholm::testing::Tracked("first_inGame").back()["device"], id);
}

TEST_F(SDKCallbackTest, TheMarketPageIsOpenedOnTheHost) {
  engine::Log::Clear();
  SDKManager::RequestReview();
  EXPECT_TRUE(engine::Log::Contains("market page: market://details?id=com.driftholm.raft in com.android.vending"));
  EXPECT_EQ(SDKManager::GetAppVersionCode(), 1);
}
