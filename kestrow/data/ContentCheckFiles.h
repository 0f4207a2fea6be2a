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

// What a field that holds a plain name names, told by the field's name: "hit_sound" and
// "take_audio" a sound, "gather_fx" a template, "icon" or "speaker_on" a sprite (or the template
// drawn as one).
enum class NameField { None, Sound, Template, Sprite };
NameField NameFieldOf(const std::string& field);
bool IsSoundField(const std::string& field);
// The same for a reflected component field: only a string or a list of strings holds a plain
// name (a reference, a template or sprite field checks itself where it loads).
NameField NameFieldOf(const engine::FieldInfo& field);
// Whether a plain name of that kind resolves under content_dir (the roots set for the check).
bool NameResolves(const std::string& content_dir, NameField kind, const std::string& name);
const char* NameFieldNoun(NameField kind);

}  // namespace Kestrow
