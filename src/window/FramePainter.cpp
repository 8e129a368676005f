#include "window/FramePainter.h"

#include <chrono>

#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include "engine/Log.h"

namespace driftholm::engine {

FramePainter::FramePainter(SDL_Renderer* renderer, Vec2 logical) : renderer_(renderer), logical_(logical) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ImGui's own state is kept between runs
  io.LogFilename = nullptr;
  fonts_.Load();
  ImGui_ImplSDLRenderer_Init(renderer_);
}

FramePainter::~FramePainter() {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(context_);
}

double FramePainter::Paint(double deltaSeconds) {
  auto start = std::chrono::steady_clock::now();
  ImGui::SetCurrentContext(context_);
  drawer_.Prepare(fonts_, logical_);
  if (fonts_.needsRebuild()) {
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    fonts_.Rebuild();
    ImGui_ImplSDLRenderer_CreateFontsTexture();
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {logical_.x, logical_.y};
  io.DisplayFramebufferScale = {ow > 0 ? static_cast<float>(ow) / logical_.x : 1.0f,
                                oh > 0 ? static_cast<float>(oh) / logical_.y : 1.0f};
  io.DeltaTime = deltaSeconds > 0 ? static_cast<float>(deltaSeconds) : 1.0f / 60.0f;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  drawer_.Draw(*ImGui::GetBackgroundDrawList(), fonts_.font());
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  // The renderer queues its commands; running them here puts the rasterising in the draw time.
  SDL_RenderFlush(renderer_);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool FramePainter::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
    Log::Error(std::string("reading the frame failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool FramePainter::WritePng(const std::filesystem::path& file) const {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) return false;
  if (!stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Error("could not write " + file.string());
    return false;
  }
  return true;
}

}  // namespace driftholm::engine
