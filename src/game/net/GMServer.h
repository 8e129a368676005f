#pragma once
// Debug save panel: upload or download the cloud save by hand.
#include <functional>

namespace driftholm::net {

class NetGameMain;

class GMServer {
 public:
  // `setPanelVisible` shows or hides the panel object.
  GMServer(NetGameMain& main, std::function<void(bool)> setPanelVisible);

  void ShowSavePanel();
  void HideSavePanel();
  void UploadSave();
  // Pauses the game while the download runs; the game resumes when it has been applied (and
  // the world reloaded) or has failed.
  void DownloadSave();

 private:
  NetGameMain& main_;
  std::function<void(bool)> setPanelVisible_;
};

}  // namespace driftholm::net
