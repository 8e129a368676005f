#pragma once
// What does not move in a frame (the sea's base, the raft, the buildings at rest) painted once
// into a texture, which every frame copies under the moving things; it is painted again only
// when what it shows changes: the camera, a building's level or look, the window's size.
#include <cstddef>
#include <cstdint>

#include <imgui.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace driftholm::window {

class StaticLayer {
 public:
  explicit StaticLayer(SDL_Renderer* renderer);
  ~StaticLayer();
  StaticLayer(const StaticLayer&) = delete;
  StaticLayer& operator=(const StaticLayer&) = delete;

  // Starts a frame at the output's size (pixels); `whiteTexture` holds ImGui's white pixel.
  void Prepare(int outputWidth, int outputHeight, ImTextureID whiteTexture);
  // With the sum of what the layer shows this frame: true when it must be painted again (the
  // list then waits for the picture). Without a texture it is never painted.
  bool Begin(std::uint64_t key);
  ImDrawList& list() { return list_; }
  // The picture drew from art still being made: paint it again next frame.
  void MarkIncomplete() { incomplete_ = true; }
  // Forgets the picture (the glyphs moved, a screenshot wants everything in full).
  void Invalidate() { valid_ = false; }
  // The texture of the picture, null when it cannot be made (then the frame draws it directly).
  ImTextureID texture() const { return texture_; }
  // The frame copies the picture over the whole screen (opaque), so nothing under it shows.
  void CoversScreen() { covers_ = true; }
  bool coversScreen() const { return covers_; }
  // A list waits to go into the texture; Painted() says it went.
  bool pending() const { return pending_; }
  void Painted() { pending_ = false; }
  long long paints() const { return paints_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
  ImTextureID white_ = nullptr;
  ImDrawList list_;
  std::uint64_t key_ = 0;
  bool valid_ = false;
  bool incomplete_ = false;
  bool pending_ = false;
  bool covers_ = false;
  long long paints_ = 0;
};

// A running 64-bit sum of a picture's parts (FNV-1a).
struct LayerKey {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
};

}  // namespace driftholm::window
