#pragma once
// What the parts of the content check share: the template and panel roots set for a check, and
// the content files of a folder.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace Kestrow {

// Sets the template and panel roots for the check and puts the game's back afterwards.
class ContentCheckRoots {
public:
    explicit ContentCheckRoots(const std::string& content_dir);
    ~ContentCheckRoots();
    ContentCheckRoots(const ContentCheckRoots&) = delete;
    ContentCheckRoots& operator=(const ContentCheckRoots&) = delete;

private:
    std::string templates_, panels_;
};

// Names (relative, without ".json", "/" between folders) of the JSON files below dir, sorted.
std::vector<std::string> ContentJsonFiles(const std::string& dir);

// A content file parsed, or null when it cannot be read (the build reports why).
std::optional<engine::Json> ContentReadTree(const std::string& path, std::string* read_error = nullptr);

// A name that stays inside its folder (no absolute path, no "..").
bool ContentSafeName(const std::string& name);

// A sound of that name exists under content_dir/sounds.
bool ContentSoundExists(const std::string& content_dir, const std::string& name);

// A component field that holds a sound's name, by the field's name ("hit_sound", "take_audio").
bool IsSoundField(const std::string& field);

}  // namespace Kestrow
