#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Kestrow {

// Small steps the craft panels share on their child elements, found by path.
struct CraftUiText {
    // Sets both languages of the UiText at path (or of its Label child); false when missing.
    static bool Set(engine::Transform& root, const std::string& path, const std::string& en,
                    const std::string& zh);
    static void SetColor(engine::Transform& root, const std::string& path, engine::Color color);
    static void SetShown(engine::Transform& root, const std::string& path, bool shown);
    static void SetInteractable(engine::Transform& root, const std::string& path, bool on);
    // A text of content/text in both languages.
    static void SetKey(engine::Transform& root, const std::string& path, const std::string& key);
};

}  // namespace Kestrow
