// Build-time tool: draws the game's launcher icon at the freedesktop icon sizes with the game's
// own icon renderer (a pine of the island on a round sea-blue badge) and writes
// OUT/<n>x<n>/apps/NAME.png. Needs an OpenGL ES context: the build runs it on SDL's offscreen
// video driver, so no display is needed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/render/IconRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"

namespace {

// The badge: a disc shading from a light to a deep sea blue, with a thin lighter rim.
void Badge(engine::Image& img) {
    const int n = img.width;
    const float r = n * 0.5f, aa = 1.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r, d = std::sqrt(dx * dx + dy * dy);
            const float cover = std::clamp(r - 0.5f - d + aa * 0.5f, 0.0f, 1.0f);
            const float t = static_cast<float>(y) / n;
            float cr = 0.35f + (0.08f - 0.35f) * t, cg = 0.72f + (0.36f - 0.72f) * t,
                  cb = 0.86f + (0.55f - 0.86f) * t;
            if (d > r - std::max(1.0f, n / 32.0f)) cr = 0.85f, cg = 0.95f, cb = 1.0f;
            uint8_t* p = &img.pixels[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = static_cast<uint8_t>(cr * 255);
            p[1] = static_cast<uint8_t>(cg * 255);
            p[2] = static_cast<uint8_t>(cb * 255);
            p[3] = static_cast<uint8_t>(cover * 255);
        }
}

// The model over the badge, straight alpha on straight alpha.
void Over(engine::Image& dst, const engine::Image& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= dst.width || ty >= dst.height) continue;
            const uint8_t* s = &src.pixels[(static_cast<size_t>(y) * src.width + x) * 4];
            uint8_t* d = &dst.pixels[(static_cast<size_t>(ty) * dst.width + tx) * 4];
            const float a = s[3] / 255.0f, da = d[3] / 255.0f, oa = a + da * (1 - a);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(oa > 0 ? (s[c] * a + d[c] * da * (1 - a)) / oa : 0);
            d[3] = static_cast<uint8_t>(oa * 255);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrow-icons OUT_DIR NAME\n");
        return 2;
    }
    const std::string out = argv[1], name = argv[2];
    engine::PlatformOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    o.audio = false;
    o.resizable = false;
    std::string error;
    auto platform = engine::Platform::CreateWindowed(o, &error);
    if (!platform) {
        std::fprintf(stderr, "kestrow-icons: no OpenGL ES context (%s)\n", error.c_str());
        return 1;
    }
    const engine::MeshPtr tree = engine::models::Tree(engine::models::TreeKind::Pine, 3);
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        engine::Image icon;
        icon.Resize(size, size, engine::Image::Format::RGBA8);
        Badge(icon);
        // Small sizes draw the model larger than the badge's inside, so it still reads.
        const int inner = size <= 24 ? size : static_cast<int>(size * 0.8f);
        engine::Image model;
        if (!engine::IconRenderer::Render(platform->GetRenderer(), tree, {engine::Material::Create("white")},
                                          inner, model)) {
            std::fprintf(stderr, "kestrow-icons: the icon renderer could not draw\n");
            return 1;
        }
        Over(icon, model, (size - inner) / 2, (size - inner) / 2);
        const std::string dir = out + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(dir);
        if (!engine::WritePng(icon, dir + "/" + name + ".png", &error)) {
            std::fprintf(stderr, "kestrow-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
