/*
 * Reads SVG through librsvg and rasterises it with Cairo into straight-alpha RGBA bytes. Load
 * reads a file and hands its text to Parse, which keeps the handle and a size above zero; Render
 * relies on that size to stretch the document onto the pixels asked for.
 */
#include "window/SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace driftholm::window {

std::unique_ptr<SvgDocument> SvgDocument::Load(const std::filesystem::path& file, std::string* why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot read " + file.string();
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto doc = Parse(text.str(), why);
  if (!doc && why) *why = file.string() + ": " + *why;
  return doc;
}

std::unique_ptr<SvgDocument> SvgDocument::Parse(const std::string& text, std::string* why) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    if (why) *why = error && error->message ? error->message : "not an SVG document";
    if (error) g_error_free(error);
    return nullptr;
  }
  // From here the document owns the handle, so the early return below releases it too.
  std::unique_ptr<SvgDocument> doc(new SvgDocument());
  doc->handle_ = handle;
  gdouble w = 0, h = 0;
  // A document whose size does not resolve to pixels, such as one in percentages, falls back to
  // its viewBox: "0 0 64 32" makes it 64 x 32.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
    gboolean hasW = FALSE, hasH = FALSE, hasBox = FALSE;
    RsvgLength lw{}, lh{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasBox, &box);
    if (hasBox) {
      w = box.width;
      h = box.height;
    }
  }
  if (w <= 0 || h <= 0) {
    if (why) *why = "the document has no size";
    return nullptr;
  }
  doc->width_ = static_cast<float>(w);
  doc->height_ = static_cast<float>(h);
  return doc;
}

SvgDocument::~SvgDocument() {
  if (handle_) g_object_unref(static_cast<RsvgHandle*>(handle_));
}

bool SvgDocument::Render(int w, int h, std::vector<std::uint8_t>& rgba) const {
  // Refused sizes, like a failed render, leave the caller's buffer untouched.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // The whole document stretched onto the pixels, as an engine stretches a sprite.
  cairo_scale(cr, w / width_, h / height_);
  // The viewport is in document units, since the scale already maps them to pixels: a 64 x 32
  // document on 128 x 128 is scaled by 2 and 4.
  RsvgRectangle viewport{0, 0, width_, height_};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(static_cast<RsvgHandle*>(handle_), cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
  cairo_surface_flush(surface);
  if (ok) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
      // Rows are stepped by the stride in bytes, which Cairo may pad beyond w * 4; the output is
      // packed.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      std::uint8_t* out = &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4];
      for (int x = 0; x < w; ++x) {
        // Cairo keeps premultiplied alpha in native-endian ARGB; the renderer blends straight alpha.
        const std::uint32_t p = row[x];
        const unsigned a = p >> 24;
        // Half of alpha is added to round to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 =
        // 128. A clear pixel becomes 0 rather than dividing by zero.
        auto un = [a](unsigned c) { return a ? static_cast<std::uint8_t>(std::min(255u, (c * 255u + a / 2) / a)) : 0; };
        out[x * 4 + 0] = un((p >> 16) & 0xFF);
        out[x * 4 + 1] = un((p >> 8) & 0xFF);
        out[x * 4 + 2] = un(p & 0xFF);
        out[x * 4 + 3] = static_cast<std::uint8_t>(a);
      }
    }
  }
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace driftholm::window
