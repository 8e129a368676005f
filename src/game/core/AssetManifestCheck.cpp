#include "game/core/AssetManifestCheck.h"

#include "engine/Assets.h"
#include "engine/AssetsManifest.h"
#include "engine/Resources.h"

namespace driftholm {

void CheckAssetManifest(const std::vector<RequiredAsset>& required, DataCheckReport& report) {
  const char* file = "assets";
  auto text = engine::Resources::LoadText(file);
  if (!text) {
    report.Problem(file, "file is missing: no asset can be loaded");
    return;
  }
  engine::AssetsManifest manifest;
  const std::string marker = datacheck_detail::BeginRead(file);
  const bool whole = manifest.Parse(*text, "assets.json");
  datacheck_detail::EndRead(marker, file, report);
  if (!whole && manifest.size() == 0) return;  // the error lines above say why
  // An entry whose source is of the wrong type fails only when it is loaded: it is read here.
  for (const auto& [key, entry] : manifest.entries()) {
    if (std::string why = engine::Assets::SourceError(entry); !why.empty()) report.Problem(file, why);
  }
  for (const auto& asset : required) {
    if (!manifest.Find(asset.key)) report.Problem(file, "no entry for " + asset.key + " (" + asset.why + ")");
  }
}

}  // namespace driftholm
