/*
 * Ties the actions of a save panel to the login state and save transfers held by NetGameMain, and
 * stops game time while a download runs.
 */
#include "game/net/GMServer.h"

#include "game/net/NetGameMain.h"

namespace driftholm::net {

GMServer::GMServer(NetGameMain& main, std::function<void(bool)> setPanelVisible)
    : main_(main), setPanelVisible_(std::move(setPanelVisible)) {}

void GMServer::ShowSavePanel() {
  if (main_.isServerLogin) {
    if (setPanelVisible_) setPanelVisible_(true);
    return;
  }
  if (main_.Hooks().showToast) main_.Hooks().showToast("没有登录服务器", 1.0f);
}

void GMServer::HideSavePanel() {
  if (setPanelVisible_) setPanelVisible_(false);
}

void GMServer::UploadSave() { main_.ReqSaveSetAsync(); }

void GMServer::DownloadSave() {
  const auto& hooks = main_.Hooks();
  // Read before the scale is set to 0, so the callback brings back the speed in force, say 2.0,
  // and not a fixed 1.0.
  const float before = hooks.getTimeScale ? hooks.getTimeScale() : 1.0f;
  if (hooks.setTimeScale) hooks.setTimeScale(0);
  NetGameMain* main = &main_;
  main_.LoadSaveDataAsync([main, before](bool) {
    if (main->Hooks().setTimeScale) main->Hooks().setTimeScale(before);
  });
}

}  // namespace driftholm::net
