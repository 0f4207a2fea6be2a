/*
 * Turns panel names into interface trees: a name is reduced to a path under the root directory,
 * read as JSON, given its missing UiRect components, checked by TemplateLoader, then registered
 * and instantiated. Check and Instantiate share Read as their first half, which reports a problem
 * by appending to a list and returning false. The root directory is shared by every lookup, so
 * SetRoot must run before the calls meant to use it.
 */
#include "engine/ui/UiPanels.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace engine {

namespace {
std::string& RootDir() {
    static std::string dir = "content/ui";
    return dir;
}

// "UI/PausePanel" and "PausePanel" both give "PausePanel"; just one prefix is removed.
std::string Bare(const std::string& name) { return name.rfind("UI/", 0) == 0 ? name.substr(3) : name; }

// The name becomes part of a file path, so dots and a leading slash are refused: "shop/Item"
// passes, "../Item" does not.
bool UiPanelsSafeName(const std::string& n) {
    if (n.empty() || n.front() == '/' || n.find("..") != std::string::npos ||
        n.find('\\') != std::string::npos)
        return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative char values.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/';
    });
}
}  // namespace

void UiPanels::SetRoot(const std::string& dir) { RootDir() = dir; }
const std::string& UiPanels::Root() { return RootDir(); }

void UiPanels::AddRects(nlohmann::json& node) {
    if (!node.is_object()) return;
    // A node that names a template gets no UiRect here, but its children are still walked.
    if (!node.contains("template")) {
        if (!node.contains("components")) node["components"] = nlohmann::json::array();
        auto& comps = node["components"];
        if (comps.is_array()) {
            bool has = false;
            // value() would throw on a type that is no string: the loader names that fault.
            for (auto& c : comps) {
                if (!c.is_object()) continue;
                auto type = c.find("type");
                has = has || (type != c.end() && *type == "UiRect");
            }
            // Inserted after the loop, because inserting inside it would invalidate its iterators.
            if (!has) comps.insert(comps.begin(), nlohmann::json{{"type", "UiRect"}});
        }
    }
    if (node.contains("children") && node["children"].is_array())
        for (auto& ch : node["children"]) AddRects(ch);
}

bool UiPanels::Read(const std::string& name, nlohmann::json& out, std::string& file,
                    std::vector<std::string>& errors) {
    const std::string bare = Bare(name);
    // A label for messages, set before the first check so that every error can carry it; it starts
    // with "ui/" whatever the root is.
    file = "ui/" + bare + ".json";
    if (!UiPanelsSafeName(bare)) {
        errors.push_back(file + ": bad panel name");
        return false;
    }
    std::string err;
    auto text = files::ReadAll(RootDir() + "/" + bare + ".json", &err);
    if (!text) {
        errors.push_back(file + ": no such panel (" + err + ")");
        return false;
    }
    try {
        out = ParseJson(*text);
    } catch (const std::exception& e) {
        errors.push_back(file + ": not valid JSON: " + e.what());
        return false;
    }
    if (!out.is_object()) {
        errors.push_back(file + ": a panel is one object node");
        return false;
    }
    AddRects(out);
    return true;
}

std::vector<std::string> UiPanels::Check(const std::string& name) {
    nlohmann::json j;
    std::string file;
    std::vector<std::string> errors;
    if (!Read(name, j, file, errors)) return errors;
    return TemplateLoader::Check(j, file);
}

bool UiPanels::Exists(const std::string& name) {
    const std::string bare = Bare(name);
    return UiPanelsSafeName(bare) && files::Exists(RootDir() + "/" + bare + ".json");
}

void FieldCodec<UiPanelName>::Read(const Json& j, UiPanelName& v, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a panel name");
    const std::string name = j.get<std::string>();
    // An empty name is accepted as no panel; otherwise just the file's existence is tested, not
    // its content.
    if (!name.empty() && !UiPanels::Exists(name)) throw FieldError("no panel named \"" + name + "\"");
    v.name = name;
}

std::vector<std::string> UiPanels::List() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a missing root ends the loop and gives an empty list instead of
    // throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(RootDir(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) || it->path().extension() != ".json") continue;
        // shop/Item.json under the root becomes "UI/shop/Item".
        auto rel = it->path().lexically_relative(RootDir()).replace_extension("").generic_string();
        out.push_back("UI/" + rel);
    }
    // Directory iteration order is unspecified, so sorting keeps the result stable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> UiPanels::CheckAll() {
    std::vector<std::string> all;
    for (const auto& n : List()) {
        auto e = Check(n);
        all.insert(all.end(), e.begin(), e.end());
    }
    return all;
}

Object* UiPanels::Instantiate(const std::string& name, Transform* parent) {
    nlohmann::json j;
    std::string file;
    std::vector<std::string> errors;
    // A successful Read leaves the list empty, so this assignment loses no messages.
    if (Read(name, j, file, errors)) errors = TemplateLoader::Check(j, file);
    if (!errors.empty()) {
        for (const auto& e : errors) Log::Error("Cannot open panel: " + e);
        return nullptr;
    }
    // Both spellings of a name end up under one library key.
    const std::string key = "UI/" + Bare(name);
    TemplateLibrary::Register(key, std::move(j));
    return TemplateLoader::Instantiate(key, Vec3(0), parent);
}

}  // namespace engine
