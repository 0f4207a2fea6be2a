/*
 * Keeps the named sprites and their atlases in one library, created with the built-in shapes on
 * first use. Lookups and additions reach it through UiSpritesL, which first runs the makers queued
 * by AddLater. AddLater itself goes to Raw, so queueing runs no maker.
 */
#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace engine {

namespace {
struct SpriteLibrary {
    std::map<std::string, std::unique_ptr<Image>> atlases;
    std::map<std::string, UiSprite> sprites;
    std::vector<std::function<void()>> later;
};

// One RGBA sheet of white shapes with soft edges; images tint them.
void AddBuiltins(SpriteLibrary& l) {
    constexpr int kSize = 128;
    // On a Clear the atlas is already there: only the sprite entries are written again, and put
    // must not touch the unsized image.
    const bool have_atlas = l.atlases.count("Builtin") > 0;
    auto img = std::make_unique<Image>();
    if (!have_atlas) img->Resize(kSize, kSize, Image::Format::RGBA8);
    auto put = [&](int x, int y, float a) {
        if (have_atlas) return;
        uint8_t* p = &img->pixels[(static_cast<size_t>(y) * kSize + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    };
    for (int y = 0; y < 4; ++y)  // White: 4x4 at (0,0)
        for (int x = 0; x < 4; ++x) put(x, y, 1);
    for (int y = 0; y < 32; ++y)  // Panel: 32x32 at (0,32), corner radius 10
        for (int x = 0; x < 32; ++x) {
            const float cx = std::clamp(x + 0.5f, 10.0f, 22.0f), cy = std::clamp(y + 0.5f, 10.0f, 22.0f);
            // Distance to the nearest point of the inner 10..22 square, which rounds the corners:
            // pixel (0,0) gets 10.5 - 13.4, so alpha 0, while (0,16) gets 10.5 - 9.5 = 1.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            put(x, 32 + y, 10.5f - d);
        }
    for (int y = 0; y < 64; ++y)  // Circle at (64,0) and Ring at (64,64)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            put(64 + x, y, 31.5f - d);
            put(64 + x, 64 + y, std::min(31.5f - d, d - 21.5f));
        }
    if (!have_atlas) l.atlases["Builtin"] = std::move(img);
    const Image* atlas = l.atlases["Builtin"].get();
    auto add = [&](const char* name, float x, float y, float w, float h, Vec4 border) {
        UiSprite s;
        s.name = name;
        s.atlas = atlas;
        s.x = x;
        s.y = y;
        s.w = w;
        s.h = h;
        s.border = border;
        l.sprites[name] = s;
    };
    // Inset by one pixel, so filtering at the sprite's edge still samples white.
    add("White", 1, 1, 2, 2, Vec4(0));
    add("Panel", 0, 32, 32, 32, Vec4(12));
    add("Circle", 64, 0, 64, 64, Vec4(0));
    add("Ring", 64, 64, 64, 64, Vec4(0));
}

SpriteLibrary& Raw() {
    static SpriteLibrary l = [] {
        SpriteLibrary x;
        AddBuiltins(x);
        return x;
    }();
    return l;
}

// The library with every deferred maker run, in the order they were added.
SpriteLibrary& UiSpritesL() {
    SpriteLibrary& l = Raw();
    while (!l.later.empty()) {
        std::vector<std::function<void()>> make;
        // Makers call Add and AddAtlas, which come back here; swapping the queue out first keeps
        // them from running again. The loop picks up makers queued meanwhile.
        make.swap(l.later);
        for (auto& m : make) m();
    }
    return l;
}
}  // namespace

const Image* UiSprites::AddAtlas(const std::string& name, Image image) {
    auto& slot = UiSpritesL().atlases[name];
    if (!slot) slot = std::make_unique<Image>();
    // The move overwrites the revision, so the old one is kept: a slot at 3 given an image at 0
    // ends at 4. The Image object itself stays, so sprites cut from it still point at it.
    const uint32_t rev = slot->revision;
    *slot = std::move(image);
    slot->revision = std::max(slot->revision, rev + 1);  // the renderer must upload it again
    return slot.get();
}

void UiSprites::Add(const UiSprite& sprite) { UiSpritesL().sprites[sprite.name] = sprite; }

const UiSprite* UiSprites::Find(const std::string& name) {
    auto& s = UiSpritesL().sprites;
    auto it = s.find(name);
    // The pointer holds until Clear; adding the same name again changes the sprite behind it.
    return it == s.end() ? nullptr : &it->second;
}

bool UiSprites::AddLater(std::function<void()> make) {
    Raw().later.push_back(std::move(make));
    return true;
}

void UiSprites::Clear() {
    SpriteLibrary& l = UiSpritesL();
    l.sprites.clear();
    // Atlases stay: sprites handed out earlier may still point at them.
    AddBuiltins(l);
}

}  // namespace engine
