#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A CPU-side image. Whoever draws it uploads it again when `revision` changes, so producers
// (glyph atlases, icon renders) need no graphics API. Revisions are unique across images, so
// a new image at a dead one's address never looks already uploaded.
struct Image {
    enum class Format : uint8_t { RGBA8, A8 };
    int width = 0, height = 0;
    Format format = Format::RGBA8;
    std::vector<uint8_t> pixels;  // top row first
    uint32_t revision = NextRevision();

    int BytesPerPixel() const { return format == Format::RGBA8 ? 4 : 1; }
    void Resize(int w, int h, Format f) {
        width = w;
        height = h;
        format = f;
        pixels.assign(static_cast<size_t>(w) * h * BytesPerPixel(), 0);
        revision = NextRevision();
    }
    void Touch() { revision = NextRevision(); }
    static uint32_t NextRevision() {
        static std::atomic<uint32_t> next{0};
        return ++next;
    }
};

}  // namespace engine
