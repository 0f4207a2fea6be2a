#pragma once
// A screenshot the game wrote, read back as RGB for pixel checks.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace kestrow_test {

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& file) {
        engine::Image img;
        if (!engine::ReadImage(file, img)) return false;
        w = img.width;
        h = img.height;
        rgb.resize(static_cast<size_t>(w) * h * 3);
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = img.pixels[i * 4 + c];
        return true;
    }
    // Fraction of pixels in the box (top-left origin) that pass the test.
    template <class F>
    double Fraction(int x0, int y0, int x1, int y1, F f) const {
        int hit = 0, all = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                const unsigned char* c = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                hit += f(c[0], c[1], c[2]) ? 1 : 0;
                all++;
            }
        return all ? static_cast<double>(hit) / all : 0;
    }
};

}  // namespace kestrow_test
