/*
 * Finds a face with Chinese glyphs, bakes it into the current ImGui context's atlas and widens
 * that atlas as texts need more. Load picks the file and bakes once; Want collects missing glyphs
 * and Rebuild bakes again with them. Each bake clears the atlas, so a font pointer taken earlier
 * is dead afterwards and has to be fetched again.
 */
#include "window/Fonts.h"

#include <cstdlib>
#include <filesystem>

#include <fontconfig/fontconfig.h>

#include "engine/Log.h"

namespace driftholm::window {

// The window draws and feeds the engine's own objects.
using namespace engine;

namespace {

bool Readable(const std::string& path) {
  // The error code form reports a bad path as false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::optional<FontFile> FromSetting() {
  const char* env = std::getenv("DRIFTHOLM_FONT");
  if (!env || !*env) return std::nullopt;
  FontFile f{env, 0};
  // The last # splits off the face: "a.ttc#2" gives a.ttc and index 2. A suffix that is not a
  // number reads as 0.
  if (auto hash = f.path.rfind('#'); hash != std::string::npos) {
    f.index = std::atoi(f.path.c_str() + hash + 1);
    f.path.resize(hash);
  }
  if (Readable(f.path)) return f;
  Log::Warning("DRIFTHOLM_FONT " + f.path + " is not a readable file; looking the font up instead");
  return std::nullopt;
}

std::optional<FontFile> FromFontconfig() {
  if (!FcInit()) return std::nullopt;
  std::optional<FontFile> found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  if (!pattern) return std::nullopt;
  // Both substitutions have to come before the match, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* file = nullptr;
    int index = 0;
    FcCharSet* chars = nullptr;
    // Fontconfig falls back to any face at all; only one that has Chinese glyphs will do.
    bool chinese = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                   FcCharSetHasChar(chars, 0x4E2D) && FcCharSetHasChar(chars, 0x6587);
    if (chinese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The string belongs to `match`, so it is copied before the pattern is destroyed.
      std::string path = reinterpret_cast<const char*>(file);
      if (Readable(path)) found = FontFile{path, index};
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

// Decodes one UTF-8 sequence; malformed bytes read as U+FFFD and advance by one.
unsigned NextCodepoint(std::string_view s, std::size_t& i) {
  // `i` must be inside `s`. E4 B8 AD has a three-byte lead: 4, then 0x138, then 0x4E2D.
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  unsigned c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
  for (int k = 1; k < len; ++k) {
    auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    // Advancing by one, not by `len`, lets a good character right after a broken lead byte still
    // be read.
    if ((cont & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3Fu);
  }
  i += static_cast<std::size_t>(len);
  return c;
}

}  // namespace

std::optional<FontFile> FindCjkFont() {
  if (auto f = FromSetting()) return f;
  return FromFontconfig();
}

void FontSet::Load() {
  file_ = FindCjkFont();
  if (!file_) Log::Warning("no font with Chinese glyphs found (install fonts-noto-cjk or set DRIFTHOLM_FONT); Chinese texts show as boxes");
  Bake();
}

void FontSet::Bake() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  font_ = nullptr;
  if (file_) {
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    for (ImWchar c : extra_) builder.AddChar(c);
    // A member, not a local: ImGui keeps the pointer to the ranges and reads them when the atlas
    // is built.
    ranges_.clear();
    builder.BuildRanges(&ranges_);
    ImFontConfig cfg;
    cfg.FontNo = file_->index;
    cfg.OversampleH = 1;  // the atlas stays small; glyphs are drawn near their baked size
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    font_ = io.Fonts->AddFontFromFileTTF(file_->path.c_str(), kBakeSize, &cfg, ranges_.Data);
    if (!font_) {
      Log::Error("font " + file_->path + " could not be read; using the built-in face");
      // From here hasCjk() is false and Want does nothing, since the built-in face has no such
      // glyphs to add.
      file_.reset();
    }
  }
  if (!font_) {
    ImFontConfig cfg;
    cfg.SizePixels = kBakeSize / 2;
    font_ = io.Fonts->AddFontDefault(&cfg);
  }
  io.Fonts->Build();
}

void FontSet::Want(std::string_view text) {
  if (!font_ || !file_) return;
  for (std::size_t i = 0; i < text.size();) {
    unsigned c = NextCodepoint(text, i);
    if (c < 0x20 || c > 0xFFFF) continue;  // glyphs are 16-bit in this build
    auto w = static_cast<ImWchar>(c);
    // A glyph the face lacks is still missing after its bake; `tried_` stops it from asking for
    // another bake every frame.
    if (font_->FindGlyphNoFallback(w) || tried_.count(w)) continue;
    tried_.insert(w);
    pending_.insert(w);
  }
}

void FontSet::Rebuild() {
  if (pending_.empty()) return;
  // `extra_` keeps growing because each bake starts from nothing. Call this between frames: ImGui
  // locks the atlas while one is being built.
  extra_.insert(pending_.begin(), pending_.end());
  pending_.clear();
  Bake();
}

}  // namespace driftholm::window
