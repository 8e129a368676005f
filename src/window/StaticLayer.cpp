/*
 * Keeps the still picture's texture and decides when its list must be painted anew. Prepare comes
 * first each frame, since it sets the size and the white texture that Begin pushes; Begin then
 * resets the list and compares keys.
 */
#include "window/StaticLayer.h"

#include <SDL.h>

#include "engine/Log.h"

namespace driftholm::window {

StaticLayer::StaticLayer(SDL_Renderer* renderer) : renderer_(renderer), list_(ImGui::GetDrawListSharedData()) {}

StaticLayer::~StaticLayer() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void StaticLayer::Prepare(int outputWidth, int outputHeight, ImTextureID whiteTexture) {
  pending_ = false;
  covers_ = false;
  white_ = whiteTexture;
  if (!texture_ || outputWidth != w_ || outputHeight != h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    // A new texture holds no picture, so even an unchanged key must paint again.
    valid_ = false;
    w_ = outputWidth;
    h_ = outputHeight;
    if (w_ > 0 && h_ > 0) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
      if (!texture_) {
        engine::Log::Warning(std::string("the still picture is drawn every frame: no target texture: ") + SDL_GetError());
      } else {
        // Opaque: the copy overwrites, with no blending to pay for.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      }
    }
  }
}

bool StaticLayer::Begin(std::uint64_t key) {
  const bool again = !valid_ || incomplete_ || key != key_;
  list_._ResetForNewFrame();
  list_.PushClipRectFullScreen();
  list_.PushTextureID(white_);
  // Must follow the reset, which restores the list's flags to their shared defaults.
  list_.Flags &= ~(ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines);
  // The list is ready for drawing either way; without a texture, the key is not recorded and
  // nothing waits.
  if (!again || !texture_) return false;
  key_ = key;
  valid_ = true;
  incomplete_ = false;
  pending_ = true;
  ++paints_;
  return true;
}

}  // namespace driftholm::window
