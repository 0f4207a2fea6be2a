/*
 * Keeps a small picture of the game with a save and turns it back into a sprite for display. Take
 * shrinks the rendered frame to a fixed size and stores it as Base64 text in the save's companion
 * data; ReadCompanion loads that data for a slot, and Sprite decodes it and registers it with the
 * interface. Stored pixels are three bytes each without alpha, and both directions rely on the
 * same kWidth, kHeight and section name. A picture that is absent or doesn't fit yields no sprite.
 */
#include "kestrow/game/SaveThumbnail.h"

#include <atomic>

#include "engine/core/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSprites.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveCompanion.h"
#include "kestrow/save/SaveTool.h"

namespace Kestrow {

namespace {

constexpr const char* kThumbSection = "thumbnail";
constexpr char kThumbAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit characters, filling up a short last
// group with '='. The single byte 255 gives indices 63 and 48, so "/w==".
std::string ThumbEncode(const std::vector<uint8_t>& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += kThumbAlphabet[(v >> 18) & 63];
        out += kThumbAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kThumbAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kThumbAlphabet[v & 63] : '=';
    }
    return out;
}

// Strict: a character outside the alphabet, line breaks included, fails the whole text. Empty text
// decodes to no bytes and succeeds. After a false return out may hold part of the data.
bool ThumbDecode(const std::string& in, std::vector<uint8_t>& out) {
    if (in.size() % 4 != 0) return false;
    out.clear();
    for (size_t i = 0; i < in.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = in[i + k];
            int d = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                                           : -1;
            // '=' counts only as the third or fourth character of the last group; elsewhere d
            // stays -1 and the text is refused. The pad test below also refuses a character after
            // '=', as in "AB=C".
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                d = 0;
                ++pad;
            } else if (d < 0 || pad) {
                return false;
            }
            v = v << 6 | uint32_t(d);
        }
        // Each '=' takes one byte off the group, so two of them leave just this one.
        out.push_back(uint8_t(v >> 16));
        if (pad < 2) out.push_back(uint8_t(v >> 8));
        if (pad < 1) out.push_back(uint8_t(v));
    }
    return true;
}

}  // namespace

void SaveThumbnail::Take(PlayerData& data) {
    engine::Renderer* renderer = engine::RenderSystem::Get().GetRenderer();
    engine::Image frame;
    if (!renderer || !renderer->ReadFrame(frame) || frame.width < kWidth || frame.height < kHeight ||
        frame.format != engine::Image::Format::RGBA8) {
        // Drops any picture set earlier, so the save doesn't carry one from another moment.
        data.companion.Remove(kThumbSection);
        return;
    }
    // Each thumbnail pixel is the mean of the frame's pixels under it.
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Each block ends where the next begins, so no frame pixel is missed or counted twice.
            // Shrinking 1000 columns to 300 gives blocks 0..2, 3..5 and 6..9. The size check above
            // ensures that each block has at least one pixel.
            const int x0 = x * frame.width / kWidth, x1 = (x + 1) * frame.width / kWidth;
            const int y0 = y * frame.height / kHeight, y1 = (y + 1) * frame.height / kHeight;
            uint32_t sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += frame.pixels[(size_t(sy) * frame.width + sx) * 4 + c];
            for (int c = 0; c < 3; ++c) rgb[(size_t(y) * kWidth + x) * 3 + c] = uint8_t(n ? sum[c] / n : 0);
        }
    data.companion.Set(kThumbSection, {{"w", kWidth}, {"h", kHeight}, {"rgb", ThumbEncode(rgb)}});
}

const engine::UiSprite* SaveThumbnail::Sprite(const SaveCompanion& companion, const std::string& name) {
    const nlohmann::json* j = companion.Find(kThumbSection);
    if (!j || !j->is_object() || j->value("w", 0) != kWidth || j->value("h", 0) != kHeight ||
        !j->contains("rgb") || !(*j)["rgb"].is_string())
        return nullptr;
    std::vector<uint8_t> rgb;
    // The byte count must match exactly, as the copy below indexes rgb without further checks.
    if (!ThumbDecode((*j)["rgb"].get<std::string>(), rgb) || rgb.size() != size_t(kWidth) * kHeight * 3)
        return nullptr;
    engine::Image img;
    img.Resize(kWidth, kHeight, engine::Image::Format::RGBA8);
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
        for (int c = 0; c < 3; ++c) img.pixels[i * 4 + c] = rgb[i * 3 + c];
        img.pixels[i * 4 + 3] = 255;
    }
    // Atlases are kept by name: each picture gets its own.
    static std::atomic<int> counter{0};
    engine::UiSprite s;
    // The counter makes the name differ on each call, even for the same slot, and atomic keeps it
    // so across threads. The atlas name is built from it, so it must be set first.
    s.name = name + "#" + std::to_string(++counter);
    s.atlas = engine::UiSprites::AddAtlas("thumb:" + s.name, std::move(img));
    s.w = static_cast<float>(kWidth);
    s.h = static_cast<float>(kHeight);
    engine::UiSprites::Add(s);
    // Gives back the registered sprite, not the local s, which ends with this call.
    return engine::UiSprites::Find(s.name);
}

// ReadSaveBytes reports failure through a non-empty string. The companion is checked against the
// size and hash of the save's own bytes, which is why the save is read first; any result but Ok
// counts as no companion, and the error text is dropped.
bool SaveThumbnail::ReadCompanion(const std::string& slot_path, SaveCompanion& out) {
    std::string bytes, text, error;
    if (!SaveTool::ReadSaveBytes(slot_path, bytes).empty()) return false;
    if (!SaveTool::ReadSaveBytes(slot_path + SaveCompanion::kSuffix, text).empty()) return false;
    return SaveCompanion::Read(text, bytes.size(), SaveCompanion::Hash(bytes), out, error) ==
           SaveCompanion::Fit::Ok;
}

}  // namespace Kestrow
