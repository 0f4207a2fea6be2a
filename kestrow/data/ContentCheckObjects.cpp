// The parts of the content check that build objects: names catalog records give, templates,
// scenes and panels.
#include <filesystem>
#include <functional>
#include <map>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiSprites.h"
#include "kestrow/data/CatalogReader.h"
#include "kestrow/data/ContentCheck.h"
#include "kestrow/data/ContentCheckFiles.h"

namespace Kestrow {
namespace {
namespace fs = std::filesystem;
using engine::Json;

// Component fields that hold a plain name (a sound, a template, a sprite): every reflected
// string field named as one, of every kind linked into the program, so a new such field is
// checked without being listed anywhere.
struct NameFieldOfKind {
    // Both are matched by exact text against the type and field names found in the JSON.
    std::string kind, field;
    NameField names;
};
// Walks the type registry on every call, so it covers the kinds registered by then.
std::vector<NameFieldOfKind> NameFields() {
    std::vector<NameFieldOfKind> out;
    for (const engine::TypeInfo* t : engine::TypeRegistry::All())
        for (const engine::FieldInfo& f : t->fields)
            if (NameField n = NameFieldOf(f); n != NameField::None) out.push_back({t->name, f.name, n});
    return out;
}

std::string NotFound(NameField kind, const std::string& name) {
    return std::string("no ") + NameFieldNoun(kind) + " named \"" + name + "\"";
}

// A loader message ("templates/a.json: Obj: field: what") as a problem of that file.
ContentProblem FromLoader(const std::string& content_dir, const std::string& error) {
    // Only the first ": " splits. With content_dir "c", "templates/a.json: Obj: field: what"
    // becomes file "c/templates/a.json" and message "Obj: field: what". Text without a separator
    // is filed under the folder itself.
    size_t colon = error.find(": ");
    if (colon == std::string::npos) return {content_dir, "", "", error};
    return {content_dir + "/" + error.substr(0, colon), "", "", error.substr(colon + 2)};
}

// Plain names in the components of a template, scene or panel tree (overrides included).
void CheckNameFields(const std::string& content_dir, const std::string& file, const Json& root,
                     std::vector<ContentProblem>& problems) {
    // Gathered once per tree, as building the list walks every registered type.
    const std::vector<NameFieldOfKind> fields_of = NameFields();
    // Tests one component's values. Empty strings count as no name given, and non-string values
    // are passed over.
    auto check = [&](const std::string& where, const std::string& kind, const Json& fields) {
        if (!fields.is_object()) return;
        for (const NameFieldOfKind& s : fields_of) {
            if (kind != s.kind) continue;
            auto it = fields.find(s.field);
            if (it == fields.end()) continue;
            // A single value is wrapped in an array so that one loop serves both forms.
            const Json values = it->is_array() ? *it : Json::array({*it});
            for (const Json& v : values)
                if (v.is_string() && !v.get<std::string>().empty() &&
                    !NameResolves(content_dir, s.names, v.get<std::string>()))
                    problems.push_back(
                        {file, where, s.kind + "." + s.field, NotFound(s.names, v.get<std::string>())});
        }
    };
    // An explicit stack instead of recursion. The pointers refer into root, which is not changed
    // during the walk; each string is the path of the node's parent.
    std::vector<std::pair<const Json*, std::string>> todo{{&root, ""}};
    while (!todo.empty()) {
        // Copied out, because pop_back destroys the entry.
        auto [node, path] = todo.back();
        todo.pop_back();
        if (!node->is_object()) continue;
        // Any value may be of the wrong type here: the build reports it, this only labels.
        auto text_of = [&](const char* key) -> const std::string* {
            auto it = node->find(key);
            return it != node->end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
        };
        // The label falls back from "name" to "template" to "object". A child "Door" under "House"
        // is reported as "House/Door".
        const std::string* label = text_of("name");
        if (!label) label = text_of("template");
        std::string name = label ? *label : std::string("object");
        std::string where = path.empty() ? name : path + "/" + name;
        if (auto c = node->find("components"); c != node->end() && c->is_array())
            for (const Json& comp : *c)
                if (comp.is_object() && comp.contains("type") && comp["type"].is_string())
                    check(where, comp["type"].get<std::string>(), comp);
        // The kind is the part of the key after the last colon: "Hinge:Door" gives "Door". Without
        // a colon rfind returns npos, and npos + 1 wraps to 0, so the whole key is the kind.
        if (auto f = node->find("fields"); f != node->end() && f->is_object())
            for (auto& [key, fields] : f->items()) check(where, key.substr(key.rfind(':') + 1), fields);
        if (auto ch = node->find("children"); ch != node->end() && ch->is_array())
            for (const Json& child : *ch) todo.push_back({&child, where});
        // Entries of "objects" get the unchanged path, so the node that merely holds the list adds
        // no "object/" in front of their names.
        if (auto objs = node->find("objects"); objs != node->end() && objs->is_array())
            for (const Json& child : *objs) todo.push_back({&child, path});
    }
}

// Registers both checks during static initialization. They have equal rank, so the stable order
// runs names before objects, and both after the catalog check.
const bool kContentCheckObjectsRegistered = [] {
    ContentCheck::Register("names", ContentCheck::CheckNames);
    ContentCheck::Register("objects", ContentCheck::CheckObjects);
    return true;
}();

}  // namespace

// Parses the files anew to get the list of asset uses, which the store does not hand out. Files
// that cannot be read are left out here.
void ContentCheck::CheckNames(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& path : CatalogReader::ListFiles(content_dir + "/data"))
        if (auto text = engine::files::ReadAll(path)) files.emplace_back(path, std::move(*text));
    // Read again for the places of each name; the catalog check has reported what is wrong in it.
    CatalogContents catalog = CatalogReader::Read(files);
    // Must be set before the lookups below, which search the template root; the previous roots
    // return when the function ends.
    ContentCheckRoots roots(content_dir);
    // Each use.ref points into a record owned by catalog, so catalog has to live through this
    // loop.
    for (const AssetUse& use : catalog.assets) {
        const std::string& name = use.ref->name;
        // An empty name means the record gives no asset there.
        if (name.empty()) continue;
        std::string missing;
        switch (use.ref->kind) {
            case AssetKind::Template:
                if (!engine::TemplateLibrary::Exists(name)) missing = "no template named \"" + name + "\"";
                break;
            case AssetKind::Sprite:
                // An icon is an interface sprite, or the template whose model is drawn as the icon.
                if (!engine::UiSprites::Find(name) && !engine::TemplateLibrary::Exists(name))
                    missing = "no sprite or template named \"" + name + "\"";
                break;
            case AssetKind::Sound:
                if (!ContentSoundExists(content_dir, name)) missing = "no sound named \"" + name + "\"";
                break;
            case AssetKind::Action:
                // Resolved by the layer that defines actions, when it is linked in.
                if (AssetResolver::Current() && !use.ref->handle)
                    missing = "no action named \"" + name + "\"";
                break;
        }
        if (!missing.empty()) problems.push_back({use.file, use.record, use.field, missing});
    }
}

// Works through the defaults in code, then templates, scenes and panels. A fault in one file is
// recorded and the loop goes on, so one run reports as many problems as it can.
void ContentCheck::CheckObjects(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    ContentCheckRoots roots(content_dir);
    // A name a kind gives in its own code, which no content file shows.
    for (const NameFieldOfKind& s : NameFields()) {
        const engine::TypeInfo* t = engine::TypeRegistry::Find(s.kind);
        const engine::FieldInfo* f = t ? t->FindField(s.field) : nullptr;
        // Fields that cannot be written out and kinds that cannot be created have no default to
        // look at.
        if (!f || !f->write || !t->create) continue;
        // Creates an instance and writes the field as JSON, which shows the value the kind's own
        // code sets. The problem's file is empty because no file holds that value.
        const Json v = f->write(*t->create());
        for (const Json& name : v.is_array() ? v : Json::array({v}))
            if (name.is_string() && !name.get<std::string>().empty() &&
                !NameResolves(content_dir, s.names, name.get<std::string>()))
                problems.push_back({"", s.kind, s.kind + "." + s.field,
                                    "its default: " + NotFound(s.names, name.get<std::string>())});
    }
    // Nothing the check builds may join the running game's objects.
    engine::ScratchWorld scratch;
    auto report = [&](const std::vector<std::string>& errors) {
        for (const std::string& e : errors) problems.push_back(FromLoader(content_dir, e));
    };

    const fs::path templates = fs::path(content_dir) / "templates";
    for (const std::string& name : ContentJsonFiles(templates.string())) {
        std::string error;
        const Json* t = engine::TemplateLibrary::Get(name, &error);
        if (!t) {
            // FromLoader takes the file from the front of the message, so the path is added when
            // missing: for template "a", "bad value" becomes "templates/a.json: bad value".
            problems.push_back(FromLoader(content_dir, error.rfind("templates/", 0) == 0
                                                           ? error
                                                           : "templates/" + name + ".json: " + error));
            continue;
        }
        // Two passes over the same tree: the loader's own check, then the plain names that
        // NameFields lists.
        report(engine::TemplateLoader::Check(*t, "templates/" + name + ".json", name));
        CheckNameFields(content_dir, (templates / (name + ".json")).string(), *t, problems);
    }

    const fs::path scenes = fs::path(content_dir) / "scenes";
    std::vector<std::string> build;
    // Stays empty when the file was read but has the wrong shape, which picks the message below.
    // With no scenes folder at all, nothing is reported.
    std::string build_error;
    if (auto list = ContentReadTree((scenes / "build.json").string(), &build_error);
        list && list->is_object() && list->contains("scenes") && (*list)["scenes"].is_array()) {
        for (const Json& n : (*list)["scenes"])
            if (n.is_string()) build.push_back(n.get<std::string>());
    } else if (fs::exists(scenes)) {
        problems.push_back(
            {(scenes / "build.json").string(), "", "scenes",
             build_error.empty() ? "expected {\"scenes\": [names]}" : "cannot read: " + build_error});
    }
    // The name is tested before the disk, so one that leaves the folder is reported as not found
    // without being looked up.
    for (const std::string& name : build)
        if (!ContentSafeName(name) || !fs::exists(scenes / (name + ".json")))
            problems.push_back(
                {(scenes / "build.json").string(), "", "scenes", "no scene named \"" + name + "\""});
    // Covers every scene file below the folder, whether build.json lists it or not.
    for (const std::string& name : ContentJsonFiles(scenes.string())) {
        // Skips the list itself; a "build.json" in a subfolder is still checked as a scene.
        if (name == "build") continue;
        const std::string path = (scenes / (name + ".json")).string();
        std::string read_error;
        auto text = engine::files::ReadAll(path, &read_error);
        // deep is empty only if the text was read and passed the depth test, which is what makes
        // the *text on the next line valid.
        std::string deep = text ? engine::JsonDepthError(*text) : "cannot read: " + read_error;
        Json j = deep.empty() ? Json::parse(*text, nullptr, false) : Json();
        if (!deep.empty() || j.is_discarded() || !j.is_object() || !j.contains("objects")) {
            problems.push_back(
                {path, "", "", deep.empty() ? "expected {\"objects\": [...]} in valid JSON" : deep});
            continue;
        }
        // The loader gets just the object list, while CheckNameFields takes the whole document and
        // finds "objects" itself.
        report(engine::TemplateLoader::Check(j["objects"], "scenes/" + name + ".json"));
        CheckNameFields(content_dir, path, j, problems);
    }

    for (const std::string& name : engine::UiPanels::List()) {
        report(engine::UiPanels::Check(name));
        // Drops the first three characters of the listed name and puts "/ui/" in front, so
        // "ui/menu" would give content_dir + "/ui/menu.json". A name shorter than three characters
        // would make substr throw. A panel that does not parse is passed over here.
        if (auto j = ContentReadTree(content_dir + "/ui/" + name.substr(3) + ".json"))
            CheckNameFields(content_dir, content_dir + "/ui/" + name.substr(3) + ".json", *j, problems);
    }
}

}  // namespace Kestrow
