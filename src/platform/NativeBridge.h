#pragma once
// The host device as the game sees it: its id, the app's version code and the app market. On the
// desktop the device id is made up once and kept in the save's preference store, so a player
// keeps one id from run to run, and opening the market page is only logged; a test can put its own
// bridge in place.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace driftholm::platform {

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  // The device's unique id: the same text on every call on this device; empty when the host
  // cannot tell it.
  virtual std::string GetDeviceUnid() = 0;
  // The version code of the app's own package.
  virtual int GetAppVersionCode() { return 1; }
  // Opens the page of `appPackage` in the market app `marketPackage`.
  virtual void OpenMarketPage(const std::string& appPackage, const std::string& marketPackage);

  // The bridge in use: the one set, else the desktop one.
  static NativeBridge& Current();
  // Not owned; null goes back to the desktop bridge.
  static void SetCurrent(NativeBridge* bridge);
};

class DesktopNativeBridge : public NativeBridge {
 public:
  // Written straight into the preference store: never marked for the cloud save.
  static constexpr const char* kDeviceUnidKey = "platform_device_unid";
  static constexpr std::size_t kUnidLength = 32;  // lower-case hex

  std::string GetDeviceUnid() override;
  static bool IsWellFormed(const std::string& unid);
  // A run meant to repeat (a set start time) makes its ids from `seed`, so it saves alike; every
  // other run makes them at random.
  static void SetReproducibleSeed(std::optional<std::uint64_t> seed);
  // A new id: 32 lower-case hex digits.
  static std::string NewUnid();

 private:
  std::string unsaved_;  // without a preference store: kept for this run only
};

}  // namespace driftholm::platform
