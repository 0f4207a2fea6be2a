#pragma once
#include <string>

namespace engine {
struct UiSprite;
}

namespace Kestrow {

class PlayerData;
class SaveCompanion;

// A small picture of the screen kept with each save (in its companion, section "thumbnail":
// {"w", "h", "rgb": base64 of the rows, top first}) for the Saves page. Headless there is none.
class SaveThumbnail {
public:
    static constexpr int kWidth = 96, kHeight = 54;
    // Takes the last frame into the save's companion, or drops an old picture when there is no
    // frame to take.
    static void Take(PlayerData& data);
    // The picture of a companion as a sprite, or null when it has none or it does not decode.
    static const engine::UiSprite* Sprite(const SaveCompanion& companion, const std::string& name);
    // The companion of a slot file as the game would read it (empty when none fits).
    static bool ReadCompanion(const std::string& slot_path, SaveCompanion& out);
};

}  // namespace Kestrow
