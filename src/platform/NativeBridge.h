#pragma once
// The host device as the game sees it. On the desktop the device id is made up once and kept in
// the save's preference store, so a player keeps one id from run to run; a test can put its own
// bridge in place.
#include <cstddef>
#include <string>

namespace driftholm::platform {

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  // The device's unique id: the same text on every call on this device.
  virtual std::string GetDeviceUnid() = 0;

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

 private:
  std::string unsaved_;  // without a preference store: kept for this run only
};

}  // namespace driftholm::platform
