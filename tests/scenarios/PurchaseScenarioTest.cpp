// A paid product whose purchase the store completed while the game died before granting it: the
// next start grants it once, and the start after that grants nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/PrefStore.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"
#include "scenarios/Colony.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::StepFor;
using driftholm::scenarios::Diamonds;

namespace purchase_scenario {

namespace {

TEST(PurchaseScenario, APurchaseTheGameDidNotLiveToGrantIsGrantedOnceAtTheNextStart) {
  const auto dir = FreshSaveDir("scenario-purchase");
  GameOptions options;
  options.saveDir = dir;
  double before = 0;
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    before = Diamonds(host);
    ASSERT_TRUE(host.Quit());
  }
  const pid_t child = fork();
  if (child == 0) {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    ShopManager::Instance()->PurchaseProduct("diamond_pack_1", "Shop");
    // The desktop store answers a second later; the frame that hears it keeps it as pending and
    // the grant waits for the next frame: the game dies in between.
    for (int i = 0; i < 600; ++i) {
      host.Step(1.0 / 60.0);
      if (ShopManager::PurchasesPending() == 1 && ShopManager::PurchasesGranted() == 0) raise(SIGKILL);
    }
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run did not die after the store's answer";
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    const auto purchases = host.Summary()["purchases"];
    EXPECT_EQ(purchases["granted"], 1);
    EXPECT_EQ(purchases["pending"], 0);
    // The pack's first purchase gives it twice.
    EXPECT_EQ(Diamonds(host) - before, 200);
    ASSERT_TRUE(host.Quit());
  }
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    EXPECT_EQ(host.Summary()["purchases"]["granted"], 0);
    EXPECT_EQ(Diamonds(host) - before, 200) << "granted once only";
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace purchase_scenario
