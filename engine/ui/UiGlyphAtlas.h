#pragma once
#include <cstdint>

#include <cstddef>  // Image.h uses size_t

#include "engine/core/Image.h"

namespace engine {

// Coverage (A8) atlas that glyphs are packed into shelf by shelf. When it is full it starts
// again empty (on a bigger sheet while it may grow) and `Generation()` changes, so text laid
// out against the old contents knows to lay itself out again.
class UiGlyphAtlas {
public:
    explicit UiGlyphAtlas(int size = 512, int max_size = 2048);

    // Reserves w x h pixels (1 px gap around); false when even a cleared atlas cannot hold it.
    bool Allocate(int w, int h, int& x, int& y);
    // Copies coverage rows (top row first) into a reserved place.
    void Write(int x, int y, int w, int h, const uint8_t* src, int src_pitch);
    void Clear();

    const Image& GetImage() const { return image_; }
    uint32_t Generation() const { return generation_; }

private:
    bool TryAllocate(int w, int h, int& x, int& y);
    Image image_;
    int max_size_;
    int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
    uint32_t generation_ = 1;
};

}  // namespace engine
