#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// A CPU-side image. Whoever draws it uploads it again when `revision` changes, so producers
// (glyph atlases, icon renders) need no graphics API.
struct Image {
    enum class Format : uint8_t { RGBA8, A8 };
    int width = 0, height = 0;
    Format format = Format::RGBA8;
      std::vector<uint8_t> pixels;  // top row first
    uint32_t revision = 1;

    int BytesPerPixel() const { return format == Format::RGBA8 ? 4 : 1; }
    void Resize(int w, int h, Format f) {
        width = w;
        height = h;
        format = f;
        pixels.assign(static_cast<size_t>(w) * h * BytesPerPixel(), 0);
        revision++;
    }
    void Touch() { revision++; }
};

}  // namespace engine
