#include "engine/ui/UiGlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace engine {

UiGlyphAtlas::UiGlyphAtlas(int size, int max_size) : max_size_(std::max(size, max_size)) {
    image_.Resize(size, size, Image::Format::A8);
}

bool UiGlyphAtlas::TryAllocate(int w, int h, int& x, int& y) {
    const int W = image_.width, H = image_.height;
    if (w + 2 > W || h + 2 > H) return false;
    if (shelf_x_ + w + 1 > W) {  // next shelf
        shelf_y_ += shelf_h_ + 1;
        shelf_x_ = 1;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h + 1 > H) return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w + 1;
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

bool UiGlyphAtlas::Allocate(int w, int h, int& x, int& y) {
    if (TryAllocate(w, h, x, y)) return true;
    // Full: start again on a bigger sheet while we may. Everything packed so far is gone
    // (the generation changes), so text lays itself out again, rasterising what it needs.
    const int size = std::min(image_.width * 2, max_size_);
    image_.Resize(size, size, Image::Format::A8);
    shelf_x_ = shelf_y_ = 1;
    shelf_h_ = 0;
    generation_++;
    return TryAllocate(w, h, x, y);
}

void UiGlyphAtlas::Write(int x, int y, int w, int h, const uint8_t* src, int src_pitch) {
    for (int row = 0; row < h; ++row) {
        if (y + row < 0 || y + row >= image_.height) continue;
        std::memcpy(&image_.pixels[static_cast<size_t>(y + row) * image_.width + x],
                    src + static_cast<ptrdiff_t>(row) * src_pitch, std::min(w, image_.width - x));
    }
    image_.Touch();
}

void UiGlyphAtlas::Clear() {
    std::fill(image_.pixels.begin(), image_.pixels.end(), 0);
    shelf_x_ = shelf_y_ = 1;
    shelf_h_ = 0;
    generation_++;
    image_.Touch();
}

}  // namespace engine
