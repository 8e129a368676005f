#include "window/FramePainter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include "engine/Log.h"
#include "engine/LogConsole.h"
#include "engine/Resources.h"
#include "engine/ui/Input.h"
#include "window/FigureCache.h"
#include "window/HiddenParts.h"

namespace driftholm::window {

// The window draws and feeds the engine's own objects.
using namespace engine;

namespace {

// An upright picture: its corners on the sides of a rectangle and its texture running along them.
struct Quad {
  float lx, hx, ly, hy;      // the rectangle
  float ulo, uhi, vlo, vhi;  // the texture at its left, right, top and bottom sides
};

bool StraightQuad(const ImDrawVert* v, Quad& q) {
  q.lx = std::min({v[0].pos.x, v[1].pos.x, v[2].pos.x, v[3].pos.x});
  q.hx = std::max({v[0].pos.x, v[1].pos.x, v[2].pos.x, v[3].pos.x});
  q.ly = std::min({v[0].pos.y, v[1].pos.y, v[2].pos.y, v[3].pos.y});
  q.hy = std::max({v[0].pos.y, v[1].pos.y, v[2].pos.y, v[3].pos.y});
  if (q.hx <= q.lx || q.hy <= q.ly) return false;
  // The texture at each side: every corner on it must agree.
  q.ulo = q.uhi = q.vlo = q.vhi = 0;
  bool seen[4] = {false, false, false, false};
  unsigned corners = 0;
  for (int k = 0; k < 4; ++k) {
    const bool atLx = v[k].pos.x == q.lx, atHx = v[k].pos.x == q.hx, atLy = v[k].pos.y == q.ly, atHy = v[k].pos.y == q.hy;
    if (!(atLx || atHx) || !(atLy || atHy)) return false;
    corners |= 1u << ((atLx ? 0 : 1) + (atLy ? 0 : 2));
    bool straight = true;
    auto agree = [&](bool& known, float& side, float value) {
      if (known && side != value) straight = false;
      known = true;
      side = value;
    };
    agree(atLx ? seen[0] : seen[1], atLx ? q.ulo : q.uhi, v[k].uv.x);
    agree(atLy ? seen[2] : seen[3], atLy ? q.vlo : q.vhi, v[k].uv.y);
    if (!straight) return false;
  }
  return corners == 0xFu;
}

// An OpenGL renderer whose driver rasterises on the processor (no graphics card): there a plain
// fill is cheaper than sampling a white texel for every pixel.
bool RasterisesOnTheProcessor(const SDL_RendererInfo& info) {
  if (!info.name || std::string_view(info.name) != "opengl" || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kRendererName = 0x1F01;  // GL_RENDERER
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kRendererName) : nullptr;
  if (!name) return false;
  const std::string_view n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string_view::npos || n.find("softpipe") != std::string_view::npos ||
         n.find("swrast") != std::string_view::npos;
}

// The area of a rectangle inside a clip.
double ClippedArea(float lx, float ly, float hx, float hy, const ImVec4& clip) {
  const float w = std::min(hx, clip.z) - std::max(lx, clip.x), h = std::min(hy, clip.w) - std::max(ly, clip.y);
  return w > 0 && h > 0 ? static_cast<double>(w) * h : 0.0;
}

}  // namespace

double TriangleAreaInside(ImVec2 a, ImVec2 b, ImVec2 c, const ImVec4& clip) {
  const float lx = std::min({a.x, b.x, c.x}), hx = std::max({a.x, b.x, c.x});
  const float ly = std::min({a.y, b.y, c.y}), hy = std::max({a.y, b.y, c.y});
  if (hx <= clip.x || lx >= clip.z || hy <= clip.y || ly >= clip.w) return 0;
  if (lx >= clip.x && hx <= clip.z && ly >= clip.y && hy <= clip.w) {
    return std::fabs(static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(c.x - a.x) * (b.y - a.y)) / 2;
  }
  // The triangle cut by each side of the clip in turn; a triangle cut by four sides has at most
  // seven corners.
  ImVec2 in[8] = {a, b, c}, out[8];
  int n = 3;
  auto cut = [&](auto inside, auto meet) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ImVec2 p = in[i], q = in[(i + 1) % n];
      const bool pIn = inside(p), qIn = inside(q);
      if (pIn) out[m++] = p;
      if (pIn != qIn) out[m++] = meet(p, q);
    }
    n = m;
    std::copy_n(out, m, in);
  };
  auto atX = [](float x) {
    return [x](ImVec2 p, ImVec2 q) { return ImVec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
  };
  auto atY = [](float y) {
    return [y](ImVec2 p, ImVec2 q) { return ImVec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
  };
  cut([&](ImVec2 p) { return p.x >= clip.x; }, atX(clip.x));
  cut([&](ImVec2 p) { return p.x <= clip.z; }, atX(clip.z));
  cut([&](ImVec2 p) { return p.y >= clip.y; }, atY(clip.y));
  cut([&](ImVec2 p) { return p.y <= clip.w; }, atY(clip.w));
  double twice = 0;
  for (int i = 0; i < n; ++i) {
    const ImVec2 p = in[i], q = in[(i + 1) % n];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::fabs(twice) / 2;
}

namespace {

// The pixels a run of indexed triangles covers inside the clip.
double TrianglesArea(const ImDrawVert* base, const ImDrawIdx* idx, unsigned count, const ImVec4& clip) {
  double total = 0;
  for (unsigned i = 0; i + 3 <= count; i += 3) total += TriangleAreaInside(base[idx[i]].pos, base[idx[i + 1]].pos, base[idx[i + 2]].pos, clip);
  return total;
}

// The picture as a scaled copy of its part of the texture, tinted by its colour; the texture's
// own tint is put back after.
void CopyQuad(SDL_Renderer* renderer, SDL_Texture* texture, const Quad& q, ImU32 col) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
  const auto texel = [](float at, int size) { return static_cast<int>(std::lround(std::clamp(at, 0.0f, 1.0f) * static_cast<float>(size))); };
  const int x = texel(q.ulo, tw), y = texel(q.vlo, th);
  const SDL_Rect src{x, y, texel(q.uhi, tw) - x, texel(q.vhi, th) - y};
  if (src.w <= 0 || src.h <= 0) return;
  const SDL_FRect dst{q.lx, q.ly, q.hx - q.lx, q.hy - q.ly};
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureColorMod(texture, (col >> IM_COL32_R_SHIFT) & 0xFF, (col >> IM_COL32_G_SHIFT) & 0xFF, (col >> IM_COL32_B_SHIFT) & 0xFF);
  SDL_SetTextureAlphaMod(texture, (col >> IM_COL32_A_SHIFT) & 0xFF);
  SDL_RenderCopyF(renderer, texture, &src, &dst);
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
}

// The output pixels a clip given in logical pixels covers at a scale, as the renderer cuts it.
SDL_Rect OutputClip(const SDL_Rect& clip, float scaleX, float scaleY) {
  return {static_cast<int>(std::floor(static_cast<double>(clip.x) * scaleX)), static_cast<int>(std::floor(static_cast<double>(clip.y) * scaleY)),
          static_cast<int>(static_cast<double>(clip.w) * scaleX), static_cast<int>(static_cast<double>(clip.h) * scaleY)};
}

bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

// A clip in output pixels, exactly: the renderer scales a clip when it is set, not after.
void SetOutputClip(SDL_Renderer* renderer, const SDL_Rect& clip, float scaleX, float scaleY) {
  SDL_RenderSetScale(renderer, 1, 1);
  SDL_RenderSetClipRect(renderer, &clip);
  SDL_RenderSetScale(renderer, scaleX, scaleY);
}

}  // namespace

FramePainter::FramePainter(SDL_Renderer* renderer, Vec2 logical) : renderer_(renderer), logical_(logical) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ImGui's own state is kept between runs
  io.LogFilename = nullptr;
  fonts_.Load();
  ImGui_ImplSDLRenderer_Init(renderer_);
  book_.Load(Resources::DataDir());
  sprites_ = std::make_unique<SpriteCache>(renderer_, book_);
  still_ = std::make_unique<StaticLayer>(renderer_);
  SDL_RendererInfo info{};
  softwareFill_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  cpuFill_ = softwareFill_ || RasterisesOnTheProcessor(info);
  // Where every pixel costs the processor, a frame paints only where it changed.
  reuseOn_ = cpuFill_ && SDL_RenderTargetSupported(renderer_);
  // OpenGL keeps a texture's rows bottom up: drawn as given, the edges that fall exactly on a
  // pixel's centre would go the other way than on the screen.
  const std::string_view name = info.name ? info.name : "";
  targetRowsUp_ = name == "opengl" || name == "opengles2";
}

FramePainter::~FramePainter() {
  if (frame_) SDL_DestroyTexture(frame_);
  still_.reset();
  sprites_.reset();
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(context_);
}

void FramePainter::SetComposedFigures(bool on) { sprites_->figures().SetEnabled(on); }

double FramePainter::Paint(double deltaSeconds) {
  auto start = std::chrono::steady_clock::now();
  ImGui::SetCurrentContext(context_);
  // The art follows the game's data folder, which the game may set after the window opens.
  if (book_.dataDir() != Resources::DataDir()) {
    sprites_.reset();
    book_.Load(Resources::DataDir());
    sprites_ = std::make_unique<SpriteCache>(renderer_, book_);
    still_->Invalidate();
    ++textureChanges_;
  }
  seconds_ += deltaSeconds > 0 ? deltaSeconds : 0;
  const Vec3 mouse = Input::mousePosition();
  drawer_.Prepare(fonts_, logical_, seconds_, {mouse.x, mouse.y});
  if (fonts_.needsRebuild()) {
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    fonts_.Rebuild();
    ImGui_ImplSDLRenderer_CreateFontsTexture();
    still_->Invalidate();
    ++textureChanges_;
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {logical_.x, logical_.y};
  io.DisplayFramebufferScale = {1, 1};
  // Everything is given in engine pixels; the renderer scales it to the window.
  const float scaleX = ow > 0 ? static_cast<float>(ow) / logical_.x : 1.0f, scaleY = oh > 0 ? static_cast<float>(oh) / logical_.y : 1.0f;
  SDL_RenderSetScale(renderer_, scaleX, scaleY);
  sprites_->SetOutputScale(std::max(scaleX, scaleY));
  io.DeltaTime = deltaSeconds > 0 ? static_cast<float>(deltaSeconds) : 1.0f / 60.0f;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  // A screenshot's frame draws every sprite at its own size, whatever it costs.
  sprites_->BeginFrame(drawer_.recording());
  still_->Prepare(ow, oh, io.Fonts->TexID);
  // A screenshot's frame paints everything afresh, each sprite at its own size.
  if (drawer_.recording()) still_->Invalidate();
  drawer_.Draw(*ImGui::GetBackgroundDrawList(), fonts_.font(), sprites_.get(), stillOn_ ? still_.get() : nullptr);
  DrawLogConsole();
  ImGui::Render();
  lastHidden_ = 0;
  if (dropHidden_) {
    const ImTextureID fontTexture = io.Fonts->TexID;
    const ImVec2 fontWhite = io.Fonts->TexUvWhitePixel;
    lastHidden_ = DropHidden(*ImGui::GetDrawData(), [&](ImTextureID texture, ImVec2 lo, ImVec2 hi) {
      if (texture == fontTexture) return lo.x == fontWhite.x && lo.y == fontWhite.y && hi.x == fontWhite.x && hi.y == fontWhite.y;
      return sprites_->ReadsOpaque(texture, lo, hi);
    });
  }
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ImU32 clear = drawer_.clear();  // also under the part row a scaled fill may leave at the edge
  SDL_SetRenderDrawColor(renderer_, (clear >> IM_COL32_R_SHIFT) & 0xFF, (clear >> IM_COL32_G_SHIFT) & 0xFF,
                         (clear >> IM_COL32_B_SHIFT) & 0xFF, 255);
  drawCalls_ = 0;
  pixels_ = 0;
  outputScale_ = ow > 0 && oh > 0 ? static_cast<double>(ow) * oh / (static_cast<double>(logical_.x) * logical_.y) : 1.0;
  if (still_->pending()) PaintStill(scaleX, scaleY);
  lastReused_ = reuseOn_ && !drawer_.recording() && PaintChanges(ow, oh, scaleX, scaleY, clear);
  if (lastReused_) {
    SDL_RenderFlush(renderer_);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // Drawn straight to the screen: the kept frame no longer matches it.
  frameKept_ = false;
  SDL_SetRenderDrawColor(renderer_, (clear >> IM_COL32_R_SHIFT) & 0xFF, (clear >> IM_COL32_G_SHIFT) & 0xFF,
                         (clear >> IM_COL32_B_SHIFT) & 0xFF, 255);
  if (!StillCoversScreen()) {
    SDL_RenderClear(renderer_);
    CountDraw(static_cast<double>(logical_.x) * logical_.y);
  } else {
    FillFarEdges({0, 0, logical_.x, logical_.y});
  }
  RenderLists(*ImGui::GetDrawData());
  // The renderer queues its commands; running them here puts the rasterising in the draw time.
  SDL_RenderFlush(renderer_);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The still picture's opaque copy overwrites whatever is under it, so clearing there would be a
// fill for nothing; only the part row and column a scaled clip may leave at the far edges get the
// clear colour (the current draw colour), counted within `within`.
void FramePainter::FillFarEdges(const ImVec4& within) {
  const SDL_FRect edges[2] = {{0, logical_.y - 2, logical_.x, 2}, {logical_.x - 2, 0, 2, logical_.y}};
  SDL_RenderFillRectsF(renderer_, edges, 2);
  double area = 0;
  for (const SDL_FRect& e : edges) area += ClippedArea(e.x, e.y, e.x + e.w, e.y + e.h, within);
  CountDraw(area);
}

void FramePainter::PaintStill(float scaleX, float scaleY) {
  auto* target = static_cast<SDL_Texture*>(still_->texture());
  if (SDL_SetRenderTarget(renderer_, target) != 0) {
    Log::Warning(std::string("the still picture could not be painted: ") + SDL_GetError());
    still_->Invalidate();
    ++textureChanges_;  // what the texture holds is not known
    still_->Painted();
    return;
  }
  SDL_RenderSetScale(renderer_, scaleX, scaleY);
  const ImU32 clear = drawer_.clear();
  SDL_SetRenderDrawColor(renderer_, (clear >> IM_COL32_R_SHIFT) & 0xFF, (clear >> IM_COL32_G_SHIFT) & 0xFF,
                         (clear >> IM_COL32_B_SHIFT) & 0xFF, 255);
  SDL_RenderClear(renderer_);
  CountDraw(static_cast<double>(logical_.x) * logical_.y);
  ImDrawList* list = &still_->list();
  ImDrawData data;
  data.Valid = true;
  data.CmdLists = &list;
  data.CmdListsCount = 1;
  data.TotalVtxCount = list->VtxBuffer.Size;
  data.TotalIdxCount = list->IdxBuffer.Size;
  RenderLists(data);
  stillSums_ = FrameDamage::Sums({logical_.x, logical_.y}, *list);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetScale(renderer_, scaleX, scaleY);
  still_->Painted();
}

bool FramePainter::PaintChanges(int ow, int oh, float scaleX, float scaleY, ImU32 clear) {
  if (ow <= 0 || oh <= 0) return false;
  if (!frame_ || ow != frameW_ || oh != frameH_) {
    if (frame_) SDL_DestroyTexture(frame_);
    frameKept_ = false;
    frameW_ = ow;
    frameH_ = oh;
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
    if (!frame_) {
      Log::Warning(std::string("every frame is drawn whole: no texture to keep it in: ") + SDL_GetError());
      reuseOn_ = false;
      return false;
    }
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  }
  // What the textures hold, the output and the ground under everything: any change repaints all.
  LayerKey generation;
  // A sprite made anew lands where no picture of the last frame read (a free part of a page,
  // a texture of its own): what it shows comes with the triangles that draw it.
  generation.Add(textureChanges_);
  generation.Add(ow);
  generation.Add(oh);
  generation.Add(clear);
  const ImDrawData& data = *ImGui::GetDrawData();
  damage_.Begin({logical_.x, logical_.y}, generation.h);
  for (int n = 0; n < data.CmdListsCount; ++n) damage_.Add(*data.CmdLists[n]);
  // The still picture changes only where what it was painted from did.
  damage_.AddTiles(stillSums_);
  std::vector<ImVec4> rects = damage_.Finish();
  // To be painted over most of the screen (a pan, a panel opening, a crowd on the move): drawing
  // straight to the screen spares the copy.
  double painted = 0;
  for (const ImVec4& r : rects) painted += static_cast<double>(r.z - r.x) * (r.w - r.y);
  if (painted > kMostChanged * static_cast<double>(logical_.x) * logical_.y) return false;
  if (!frameKept_) rects.assign(1, ImVec4{0, 0, logical_.x, logical_.y});
  if (SDL_SetRenderTarget(renderer_, frame_) != 0) {
    Log::Warning(std::string("every frame is drawn whole: the kept frame cannot be drawn into: ") + SDL_GetError());
    reuseOn_ = false;
    return false;
  }
  SDL_RenderSetScale(renderer_, scaleX, scaleY);
  // Where the texture's rows run up, the kept frame is drawn upside down (and turned back in the
  // copy), so every edge meets the pixels as it does on the screen.
  const ImDrawData* drawn = &data;
  ImDrawData upside;
  if (targetRowsUp_) {
    upsideLists_.resize(static_cast<std::size_t>(data.CmdListsCount));
    upsidePointers_.clear();
    for (int n = 0; n < data.CmdListsCount; ++n) {
      auto& copy = upsideLists_[static_cast<std::size_t>(n)];
      if (!copy) copy = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
      const ImDrawList& from = *data.CmdLists[n];
      copy->CmdBuffer = from.CmdBuffer;
      copy->IdxBuffer = from.IdxBuffer;
      copy->VtxBuffer = from.VtxBuffer;
      for (ImDrawVert& v : copy->VtxBuffer) v.pos.y = logical_.y - v.pos.y;
      for (ImDrawCmd& c : copy->CmdBuffer) c.ClipRect = {c.ClipRect.x, logical_.y - c.ClipRect.w, c.ClipRect.z, logical_.y - c.ClipRect.y};
      upsidePointers_.push_back(copy.get());
    }
    upside.Valid = true;
    upside.CmdLists = upsidePointers_.data();
    upside.CmdListsCount = data.CmdListsCount;
    upside.TotalVtxCount = data.TotalVtxCount;
    upside.TotalIdxCount = data.TotalIdxCount;
    drawn = &upside;
  }
  for (const ImVec4& r : rects) {
    // In output pixels, one more each way for the rounding; what it takes in beyond the tiles
    // is painted as it is this frame anyway.
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x * scaleX)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y * scaleY)) - 1);
    const int x1 = std::min(ow, static_cast<int>(std::ceil(r.z * scaleX)) + 1);
    const int y1 = std::min(oh, static_cast<int>(std::ceil(r.w * scaleY)) + 1);
    if (x1 <= x0 || y1 <= y0) continue;
    const SDL_Rect region{x0, targetRowsUp_ ? oh - y1 : y0, x1 - x0, y1 - y0};
    // The ground first, overwritten, then the lists as they are this frame, all cut to the region.
    SetOutputClip(renderer_, region, scaleX, scaleY);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, (clear >> IM_COL32_R_SHIFT) & 0xFF, (clear >> IM_COL32_G_SHIFT) & 0xFF,
                           (clear >> IM_COL32_B_SHIFT) & 0xFF, 255);
    if (StillCoversScreen()) {
      FillFarEdges({static_cast<float>(region.x) / scaleX, static_cast<float>(region.y) / scaleY,
                    static_cast<float>(region.x + region.w) / scaleX, static_cast<float>(region.y + region.h) / scaleY});
    } else {
      const SDL_FRect ground{0, 0, logical_.x, logical_.y};
      SDL_RenderFillRectF(renderer_, &ground);
      CountDraw(static_cast<double>(region.w) * region.h / outputScale_);
    }
    RenderLists(*drawn, &region, scaleX, scaleY, targetRowsUp_ ? &data : nullptr, oh);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  frameKept_ = true;
  // Pixel for pixel: at the frame's scale the copy would end a part pixel short of the far edge.
  SDL_RenderSetScale(renderer_, 1, 1);
  SDL_RenderCopyEx(renderer_, frame_, nullptr, nullptr, 0, nullptr, targetRowsUp_ ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  SDL_RenderSetScale(renderer_, scaleX, scaleY);
  CountDraw(static_cast<double>(logical_.x) * logical_.y);
  return true;
}

// ImGui's lists, with one shortcut on a renderer that rasterises on the CPU: an untextured
// axis-aligned rectangle (the boxes, panels and masks that cover most of the screen) becomes a
// plain rectangle fill, which it does many times faster than the same two textured triangles
// (under OpenGL only the large ones: the small stay in their batch). Elsewhere the rectangles stay
// in their batch, one call for a run of one texture. Order is kept. With a region only what
// reaches it is sent, cut to it.
void FramePainter::RenderLists(const ImDrawData& data, const SDL_Rect* region, float scaleX, float scaleY,
                               const ImDrawData* upright, int outputHeight) {
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    const ImDrawVert* vtx = list->VtxBuffer.Data;
    const ImDrawIdx* idx = list->IdxBuffer.Data;
    for (int k = 0; k < list->CmdBuffer.Size; ++k) {
      const ImDrawCmd& cmd = list->CmdBuffer[k];
      if (cmd.UserCallback) continue;
      // The clip as the screen would cut it: from the upright list where this one is upside down.
      const ImVec4& given = upright ? upright->CmdLists[n]->CmdBuffer[k].ClipRect : cmd.ClipRect;
      const SDL_Rect clip{static_cast<int>(given.x), static_cast<int>(given.y), static_cast<int>(given.z - given.x),
                          static_cast<int>(given.w - given.y)};
      if (clip.w <= 0 || clip.h <= 0) continue;
      ImVec4 area = cmd.ClipRect;  // where the command may paint, in logical pixels
      if (region) {
        // The clip the renderer would cut, in output pixels, cut again to the region.
        SDL_Rect screen = OutputClip(clip, scaleX, scaleY);
        if (upright) screen.y = outputHeight - screen.y - screen.h;
        SDL_Rect cut{};
        if (!Intersect(screen, *region, cut)) continue;
        SetOutputClip(renderer_, cut, scaleX, scaleY);
        area.x = std::max(area.x, static_cast<float>(cut.x) / scaleX);
        area.y = std::max(area.y, static_cast<float>(cut.y) / scaleY);
        area.z = std::min(area.z, static_cast<float>(cut.x + cut.w) / scaleX);
        area.w = std::min(area.w, static_cast<float>(cut.y + cut.h) / scaleY);
      } else {
        SDL_RenderSetClipRect(renderer_, &clip);
      }
      auto* texture = static_cast<SDL_Texture*>(cmd.GetTexID());
      const ImDrawVert* base = vtx + cmd.VtxOffset;
      const ImDrawIdx* first = idx + cmd.IdxOffset;
      const unsigned count = cmd.ElemCount;
      // Where plain fills read white: an atlas page's white patch, else the font's white pixel.
      const ImVec2 fill = sprites_ && sprites_->IsPage(cmd.GetTexID()) ? SpriteCache::WhiteUv() : white;
      // The triangles waiting to go out in one call.
      batch_.clear();
      auto keep = [&](const ImDrawIdx* t, unsigned n) { batch_.insert(batch_.end(), t, t + n); };
      auto sendRun = [&]() {
        if (batch_.empty()) return;
        const unsigned n = static_cast<unsigned>(batch_.size());
        CountDraw(TrianglesArea(base, batch_.data(), n, area));
        // Only the vertices the run uses: the renderer reads through every vertex it is given,
        // and the rest of the list may be the whole crowd.
        const auto [lo, hi] = std::minmax_element(batch_.begin(), batch_.end());
        const ImDrawIdx lowest = *lo;
        const int used = static_cast<int>(*hi) - lowest + 1;
        if (lowest > 0) {
          for (ImDrawIdx& i : batch_) i = static_cast<ImDrawIdx>(i - lowest);
        }
        const ImDrawVert* from = base + lowest;
        SDL_RenderGeometryRaw(renderer_, texture, &from->pos.x, sizeof(ImDrawVert),
                              reinterpret_cast<const SDL_Color*>(&from->col), sizeof(ImDrawVert), &from->uv.x,
                              sizeof(ImDrawVert), used, batch_.data(), static_cast<int>(n), sizeof(ImDrawIdx));
        batch_.clear();
      };
      // Far outside the view (a picture many screens wide) the software renderer's triangle
      // setup overflows: such a picture is cut to the view first, one too odd to cut is left out.
      const float reach = 4096;
      auto far = [&](const ImDrawVert& p) {
        return p.pos.x < cmd.ClipRect.x - reach || p.pos.y < cmd.ClipRect.y - reach || p.pos.x > cmd.ClipRect.z + reach ||
               p.pos.y > cmd.ClipRect.w + reach;
      };
      // Whether corners' box reaches the region (a pixel's slack for the rounding).
      auto reaches = [&](const ImDrawIdx* t, int n) {
        if (!region) return true;
        float lx = base[t[0]].pos.x, hx = lx, ly = base[t[0]].pos.y, hy = ly;
        for (int k = 1; k < n; ++k) {
          const ImVec2 p = base[t[k]].pos;
          lx = std::min(lx, p.x);
          hx = std::max(hx, p.x);
          ly = std::min(ly, p.y);
          hy = std::max(hy, p.y);
        }
        return hx + 1 > area.x && lx - 1 < area.z && hy + 1 > area.y && ly - 1 < area.w;
      };
      for (unsigned i = 0; i + 3 <= count; i += 3) {
        const ImDrawIdx* t = first + i;
        if (!StartsRect(t, i, count)) {
          if (far(base[t[0]]) || far(base[t[1]]) || far(base[t[2]])) continue;
          if (reaches(t, 3)) keep(t, 3);
          continue;
        }
        if (!reaches(t, 6)) {
          i += 3;  // both triangles
          continue;
        }
        const ImDrawVert* v = base + t[0];
        bool flat = v[0].col == v[1].col && v[0].col == v[2].col && v[0].col == v[3].col;
        bool plain = true;
        for (int k = 0; k < 4 && plain; ++k) plain = v[k].uv.x == fill.x && v[k].uv.y == fill.y;
        const bool aligned = Upright(v);
        // Small fills stay in their batch where the renderer batches; a large one (a mask, a
        // panel) costs less as a plain fill than the call it saves.
        const bool large = std::fabs((v[2].pos.x - v[0].pos.x) * (v[2].pos.y - v[0].pos.y)) >= kLargeFill;
        if (cpuFill_ && (softwareFill_ || large) && flat && plain && aligned) {
          sendRun();
          ImU32 c = v[0].col;
          SDL_SetRenderDrawColor(renderer_, (c >> IM_COL32_R_SHIFT) & 0xFF, (c >> IM_COL32_G_SHIFT) & 0xFF,
                                 (c >> IM_COL32_B_SHIFT) & 0xFF, (c >> IM_COL32_A_SHIFT) & 0xFF);
          SDL_FRect r{std::min(v[0].pos.x, v[2].pos.x), std::min(v[0].pos.y, v[2].pos.y), std::fabs(v[2].pos.x - v[0].pos.x),
                      std::fabs(v[2].pos.y - v[0].pos.y)};
          SDL_RenderFillRectF(renderer_, &r);
          CountDraw(ClippedArea(r.x, r.y, r.x + r.w, r.y + r.h, area));
          i += 3;  // both triangles
          continue;
        }
        // On the software renderer an upright picture is a scaled copy: its triangle fill reads a
        // row and a column past the scaled picture it makes of the texture first.
        Quad q{};
        if (softwareFill_ && texture && flat && StraightQuad(v, q) && q.ulo < q.uhi && q.vlo < q.vhi &&
            !(far(v[0]) || far(v[1]) || far(v[2]) || far(v[3]))) {
          sendRun();
          CopyQuad(renderer_, texture, q, v[0].col);
          CountDraw(ClippedArea(q.lx, q.ly, q.hx, q.hy, area));
          i += 3;
          continue;
        }
        if (!(far(v[0]) || far(v[1]) || far(v[2]) || far(v[3]))) {
          keep(t, 3);  // the second triangle is its own step
          continue;
        }
        sendRun();
        i += 3;
        // An upright picture whose texture runs along its sides is cut to the view, its texture
        // with it; anything else that far out is not drawn.
        if (!flat || !StraightQuad(v, q)) continue;
        const float x0 = std::max(q.lx, cmd.ClipRect.x), x1 = std::min(q.hx, cmd.ClipRect.z);
        const float y0 = std::max(q.ly, cmd.ClipRect.y), y1 = std::min(q.hy, cmd.ClipRect.w);
        if (x1 <= x0 || y1 <= y0) continue;
        auto u = [&](float x) { return q.ulo + (q.uhi - q.ulo) * (x - q.lx) / (q.hx - q.lx); };
        auto w = [&](float y) { return q.vlo + (q.vhi - q.vlo) * (y - q.ly) / (q.hy - q.ly); };
        ImDrawVert cut[4] = {v[0], v[0], v[0], v[0]};
        cut[0].pos = {x0, y0}; cut[0].uv = {u(x0), w(y0)};
        cut[1].pos = {x1, y0}; cut[1].uv = {u(x1), w(y0)};
        cut[2].pos = {x1, y1}; cut[2].uv = {u(x1), w(y1)};
        cut[3].pos = {x0, y1}; cut[3].uv = {u(x0), w(y1)};
        static constexpr int kCutIdx[6] = {0, 1, 2, 0, 2, 3};
        CountDraw(ClippedArea(x0, y0, x1, y1, area));
        SDL_RenderGeometryRaw(renderer_, texture, &cut[0].pos.x, sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&cut[0].col),
                              sizeof(ImDrawVert), &cut[0].uv.x, sizeof(ImDrawVert), 4, kCutIdx, 6, sizeof(int));
      }
      sendRun();
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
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

bool FramePainter::FeedOverlay(const SDL_Event& e, Vec2 windowSize) {
  if (!LogConsole::IsOpen()) return false;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  const float sx = windowSize.x > 0 ? logical_.x / windowSize.x : 1, sy = windowSize.y > 0 ? logical_.y / windowSize.y : 1;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      io.MousePos = {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy};
      return io.WantCaptureMouse && !(e.motion.state & SDL_BUTTON_LMASK);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      io.MousePos = {static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy};
      if (e.type == SDL_MOUSEBUTTONUP) {
        // The release goes where the press went.
        if (!overlayPressed_) return false;
        io.MouseDown[0] = false;
        overlayPressed_ = false;
        return true;
      }
      if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) && !io.WantCaptureMouse) return false;
      io.MouseDown[0] = true;
      overlayPressed_ = true;
      return true;
    }
    case SDL_MOUSEWHEEL:
      io.MouseWheel += static_cast<float>(e.wheel.y);
      return io.WantCaptureMouse;
    default:
      return false;
  }
}

void FramePainter::DrawLogConsole() {
  if (!LogConsole::IsOpen()) return;
  const auto lines = Log::Tail(LogConsole::kShownLines);
  for (const LogLine& l : lines) fonts_.Want(l.text);
  ImGui::SetNextWindowPos({20, 140}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({logical_.x - 40, logical_.y * 0.55f}, ImGuiCond_FirstUseEver);
  bool open = true;
  ImGui::PushFont(fonts_.font());
  if (ImGui::Begin("日志##LogConsole", &open, ImGuiWindowFlags_NoCollapse)) {
    ImGui::SetWindowFontScale(0.7f);
    ImGui::BeginChild("lines", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar);
    const bool atEnd = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1;
    for (const LogLine& l : lines) {
      ImVec4 colour{0.85f, 0.88f, 0.9f, 1};
      if (l.level == LogLevel::Warning) colour = {1, 0.85f, 0.35f, 1};
      if (l.level == LogLevel::Error) colour = {1, 0.45f, 0.4f, 1};
      if (l.level == LogLevel::Debug) colour = {0.6f, 0.65f, 0.7f, 1};
      ImGui::PushStyleColor(ImGuiCol_Text, colour);
      ImGui::TextUnformatted(l.text.c_str(), l.text.c_str() + l.text.size());
      ImGui::PopStyleColor();
    }
    // Follows the newest line unless the developer scrolled up to read.
    if (atEnd) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
  }
  ImGui::End();
  ImGui::PopFont();
  if (!open) {
    LogConsole::Close();
    ImGui::GetIO().MouseDown[0] = false;
    overlayPressed_ = false;
  }
}

}  // namespace driftholm::window
