#pragma once
// A world without its scene, over a copy of the data folder whose language files are small test
// packs: English (the default), Simplified Chinese (font "CJK") and Japanese (no font of its own).
#include <filesystem>
#include <string>

#include "engine/Json.h"
#include "engine/SystemLanguage.h"
#include "support/GameFixture.h"

namespace driftholm::testing {

class LanguageFixture : public WorldFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces a data file ("Language/English") of the copy.
  void WriteData(const std::string& path, const engine::Json& content);
  // The next runtime, on the same save: a restart of the game.
  void Restart();
  // Lets the font of the Chinese pack load.
  void ProvideChineseFont();

  std::filesystem::path dir_;
  std::filesystem::path previousDir_;
};

}  // namespace driftholm::testing
