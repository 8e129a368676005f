/*
 * Checks how the desktop bridge comes by its device id: it reads the id from the current
 * PrefStore, makes and saves a new one if that is missing or malformed, and without a store keeps
 * one for the run. Both the store and the bridge in use are set through static pointers to objects
 * the tests own, so each test must clear what it sets.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "platform/NativeBridge.h"

namespace driftholm::platform {
namespace {

using engine::Log;
using engine::PrefStore;

class DeviceUnid : public ::testing::Test {
 protected:
  // Some tests count or search log entries, so entries from earlier tests must go first.
  void SetUp() override { Log::Clear(); }
  void TearDown() override { PrefStore::SetCurrent(nullptr); }
};

TEST_F(DeviceUnid, MadeOnceAndKeptAcrossRuns) {
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm-unid-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::string first;
  {
    auto store = PrefStore::OpenFile(dir / "save.db");
    PrefStore::SetCurrent(store.get());
    DesktopNativeBridge bridge;
    first = bridge.GetDeviceUnid();
    EXPECT_TRUE(DesktopNativeBridge::IsWellFormed(first)) << first;
    EXPECT_EQ(bridge.GetDeviceUnid(), first);
    EXPECT_EQ(store->GetString(DesktopNativeBridge::kDeviceUnidKey), first);
    // The second block reads the file afresh, so the id has to be on disk before this store goes
    // away.
    store->Flush();
    PrefStore::SetCurrent(nullptr);
  }
  {
    auto store = PrefStore::OpenFile(dir / "save.db");
    PrefStore::SetCurrent(store.get());
    // A new bridge object on a reopened store: the id can only match if it came from the file.
    EXPECT_EQ(DesktopNativeBridge().GetDeviceUnid(), first);
    PrefStore::SetCurrent(nullptr);
  }
  // Another save is another device as far as the game can tell.
  auto other = PrefStore::InMemory();
  PrefStore::SetCurrent(other.get());
  EXPECT_NE(DesktopNativeBridge().GetDeviceUnid(), first);
  std::filesystem::remove_all(dir);
}

TEST_F(DeviceUnid, ABrokenSavedIdIsReplaced) {
  auto store = PrefStore::InMemory();
  PrefStore::SetCurrent(store.get());
  // The last two have the full 32 characters and fail on content alone: one is in upper case, the
  // other ends in g, which is no hex digit.
  for (const char* broken : {"", "short", "ABCDEF0123456789ABCDEF0123456789", "0123456789abcdef0123456789abcdeg"}) {
    // Cleared each round, so the error found below belongs to this value and not to the one
    // before.
    Log::Clear();
    store->SetString(DesktopNativeBridge::kDeviceUnidKey, broken);
    const std::string unid = DesktopNativeBridge().GetDeviceUnid();
    EXPECT_TRUE(DesktopNativeBridge::IsWellFormed(unid)) << broken;
    EXPECT_EQ(store->GetString(DesktopNativeBridge::kDeviceUnidKey), unid);
    EXPECT_TRUE(Log::Contains("设备 id 损坏", engine::LogLevel::Error)) << broken;
  }
  store->SetInt(DesktopNativeBridge::kDeviceUnidKey, 7);  // another type reads as missing
  EXPECT_TRUE(DesktopNativeBridge::IsWellFormed(DesktopNativeBridge().GetDeviceUnid()));
}

TEST_F(DeviceUnid, WithoutASaveTheIdLastsTheRun) {
  DesktopNativeBridge bridge;
  const std::string unid = bridge.GetDeviceUnid();
  EXPECT_TRUE(DesktopNativeBridge::IsWellFormed(unid));
  EXPECT_EQ(bridge.GetDeviceUnid(), unid);
  // Having no store is a normal case and logs no error, unlike a damaged id.
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
}

TEST_F(DeviceUnid, ATestBridgeTakesOver) {
  struct Scripted : NativeBridge {
    std::string GetDeviceUnid() override { return "scripted"; }
  } scripted;
  NativeBridge::SetCurrent(&scripted);
  EXPECT_EQ(NativeBridge::Current().GetDeviceUnid(), "scripted");
  // Null brings the default bridge back, so Current() still returns a usable one. It must happen
  // before the local object goes out of scope.
  NativeBridge::SetCurrent(nullptr);
  EXPECT_NE(NativeBridge::Current().GetDeviceUnid(), "scripted");
}

}  // namespace
}  // namespace driftholm::platform
