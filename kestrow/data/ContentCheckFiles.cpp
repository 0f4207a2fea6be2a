/*
 * Shared helpers that list and parse content files, tell from a field's name what it refers to,
 * and test whether that name resolves. A check passes a field through NameFieldOf, its value
 * through NameResolves, and words a failure with NameFieldNoun. Template lookups go through the
 * engine's global root, so a ContentCheckRoots must be alive around them, while sounds are found
 * from content_dir alone.
 */
#include "kestrow/data/ContentCheckFiles.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiSprites.h"

namespace Kestrow {
namespace {
namespace fs = std::filesystem;

// The size test comes first because the subtraction would wrap around for a string shorter than
// the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// Compares whole path parts, so "a..b" passes and "a/../b" does not. Backslashes are refused
// because they separate folders on some platforms only.
bool ContentSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    for (auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// The old roots are saved in the initializer list, before the body replaces them.
ContentCheckRoots::ContentCheckRoots(const std::string& content_dir)
    : templates_(engine::TemplateLibrary::Root()), panels_(engine::UiPanels::Root()) {
    engine::TemplateLibrary::SetRoot(content_dir + "/templates");
    engine::UiPanels::SetRoot(content_dir + "/ui");
}

ContentCheckRoots::~ContentCheckRoots() {
    engine::TemplateLibrary::SetRoot(templates_);
    engine::UiPanels::SetRoot(panels_);
}

// For dir "c/scenes" the file "c/scenes/cave/deep.json" gives "cave/deep". A missing folder gives
// an empty list, and an error midway ends the walk with the names found so far. Sorting keeps
// reports in the same order, as directory order is unspecified.
std::vector<std::string> ContentJsonFiles(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        // Not only regular files: a pipe or a device named like content is reported by the reader.
        if (!it->is_directory(ec) && it->path().extension() == ".json")
            out.push_back(it->path().lexically_relative(dir).replace_extension("").generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// Text that fails the depth test never reaches the parser, which is told not to throw. Only
// ReadAll is handed read_error, so text rejected for depth or syntax gives null without a reason
// of its own.
std::optional<engine::Json> ContentReadTree(const std::string& path, std::string* read_error) {
    auto text = engine::files::ReadAll(path, read_error);
    if (!text || !engine::JsonDepthError(*text).empty()) return std::nullopt;
    engine::Json j = engine::Json::parse(*text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

bool ContentSoundExists(const std::string& content_dir, const std::string& name) {
    return ContentSafeName(name) && engine::files::Exists(content_dir + "/sounds/" + name + ".json");
}

// The order of the tests matters: "speaker_sound" is a sound, because the suffixes are tried
// before the "speaker_" prefix.
NameField NameFieldOf(const std::string& field) {
    if (field == "sound" || field == "audio" || EndsWith(field, "_sound") || EndsWith(field, "_audio"))
        return NameField::Sound;
    if (EndsWith(field, "_fx") || EndsWith(field, "_template")) return NameField::Template;
    if (field == "icon" || field == "image" || field == "sprite" || EndsWith(field, "_icon") ||
        EndsWith(field, "_image") || EndsWith(field, "_sprite") || field.rfind("speaker_", 0) == 0)
        return NameField::Sprite;
    return NameField::None;
}

bool IsSoundField(const std::string& field) { return NameFieldOf(field) == NameField::Sound; }

NameField NameFieldOf(const engine::FieldInfo& field) {
    if (field.type != typeid(std::string) && field.type != typeid(std::vector<std::string>))
        return NameField::None;
    return NameFieldOf(field.name);
}

// A field that names nothing counts as resolved, so callers report no problem for it.
bool NameResolves(const std::string& content_dir, NameField kind, const std::string& name) {
    switch (kind) {
        case NameField::Sound:
            return ContentSoundExists(content_dir, name);
        case NameField::Template:
            return engine::TemplateLibrary::Exists(name);
        case NameField::Sprite:
            return engine::UiSprites::Find(name) || engine::TemplateLibrary::Exists(name);
        case NameField::None:
            break;
    }
    return true;
}

const char* NameFieldNoun(NameField kind) {
    switch (kind) {
        case NameField::Sound:
            return "sound";
        case NameField::Template:
            return "template";
        case NameField::Sprite:
            return "sprite or template";
        case NameField::None:
            break;
    }
    return "name";
}

}  // namespace Kestrow
