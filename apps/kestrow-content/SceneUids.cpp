/*
 * Gives new uids to the scene objects that need one and lack it, in two passes. The first pass
 * parses every scene file under DIR/scenes, walks each as a flat node list, records the uids
 * already set and collects the nodes that need one. The second pass runs when the first found no
 * problem: it draws ids, writes them into the parsed documents and then saves the changed files.
 * The split matters because a new id can be checked against the old ones of all files once they
 * have all been read. The files, documents, newline flags and counts share one index per file.
 */
#include "apps/kestrow-content/SceneUids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Random.h"
#include "kestrow/game/UidGen.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Owns nothing: json points at an element of the scene's own arrays, so a change made through it
// is a change to the document that is dumped later.
struct Node {
    Json* json;
    std::string where;  // "scenes/Island.json: objects[12] (World/tree_birch)"
};

// A label for messages: the name if it is a string, else the template, else "object". A node that
// is not a JSON object also ends up as "object", because contains() is false for it.
std::string Display(const Json& n) {
    for (const char* key : {"name", "template"})
        if (n.contains(key) && n[key].is_string()) return n[key].get<std::string>();
    return "object";
}

// Every node of a scene (top-level objects and their children), without recursion.
std::vector<Node> Nodes(Json& scene, const std::string& file) {
    // The stack is filled from the last element to the first, so nodes come off in file order,
    // each parent before its children. With objects A (children C, D) and B, the stack starts as
    // B, A; popping A pushes D, C; the result is A, C, D, B.
    std::vector<Node> out, todo;
    if (scene.is_object() && scene.contains("objects") && scene["objects"].is_array())
        for (size_t i = scene["objects"].size(); i-- > 0;) {
            Json& n = scene["objects"][i];
            todo.push_back({&n, file + ": objects[" + std::to_string(i) + "] (" + Display(n) + ")"});
        }
    while (!todo.empty()) {
        Node n = todo.back();
        todo.pop_back();
        // Stray values such as numbers or null inside the arrays are dropped here, so callers may
        // treat each returned node as an object.
        if (!n.json->is_object()) continue;
        out.push_back(n);
        if (n.json->contains("children") && (*n.json)["children"].is_array()) {
            Json& ch = (*n.json)["children"];
            for (size_t i = ch.size(); i-- > 0;)
                todo.push_back(
                    {&ch[i], n.where + "/children[" + std::to_string(i) + "] (" + Display(ch[i]) + ")"});
        }
    }
    return out;
}

// Returns the first component of that type as a pointer into the node, or null when there is none
// or "components" is not an array.
Json* FindComponent(Json& node, const char* type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (Json& c : node["components"])
        if (c.is_object() && c.contains("type") && c["type"] == type) return &c;
    return nullptr;
}

// Null also when fields.UniqueID exists but is not an object, so a result can be read and written
// by key.
Json* UidOverride(Json& node) {
    if (!node.contains("fields") || !node["fields"].is_object()) return nullptr;
    auto it = node["fields"].find("UniqueID");
    return it != node["fields"].end() && it->is_object() ? &*it : nullptr;
}

// Kinds on the root object a template builds, following templates that nest another at their
// root. Unreadable templates add nothing: the content check reports them.
class Templates {
public:
    explicit Templates(std::string dir) : dir_(std::move(dir)) {}

    // Results are cached by name, failures included, so a template used by many nodes is read
    // once. The reference points into the map, whose entries stay in place when others are added;
    // the recursion below relies on that too, since it inserts names while out is held.
    const std::set<std::string>& RootKinds(const std::string& name) {
        if (auto it = kinds_.find(name); it != kinds_.end()) return it->second;
        std::set<std::string>& out = kinds_[name];  // empty while it is read: a cycle ends here
        std::set<std::string> found;
        // A refused name counts as a template without kinds. "props/tree" is looked up as
        // props/tree.json under dir_, while "/tree" and "props/../tree" are not read.
        bool safe = !name.empty() && name[0] != '/' && name.find('\\') == std::string::npos;
        for (auto& part : fs::path(name)) safe &= part != "..";
        auto text = safe ? engine::files::ReadAll(dir_ + "/" + name + ".json") : std::nullopt;
        if (text && engine::JsonDepthError(*text).empty()) {
            // With exceptions turned off, bad JSON gives a discarded value, which is not an
            // object, so found stays empty.
            Json t = Json::parse(*text, nullptr, false);
            if (t.is_object()) {
                if (t.contains("components") && t["components"].is_array())
                    for (const Json& c : t["components"])
                        if (c.is_object() && c.contains("type") && c["type"].is_string())
                            found.insert(c["type"].get<std::string>());
                if (t.contains("template") && t["template"].is_string()) {
                    const auto& inner = RootKinds(t["template"].get<std::string>());
                    found.insert(inner.begin(), inner.end());
                }
            }
        }
        out = std::move(found);
        return out;
    }

private:
    std::string dir_;
    std::map<std::string, std::set<std::string>> kinds_;
};

}  // namespace

// Returns 1 without writing if the folder or a scene cannot be read or parsed, or if any uid
// problem was found. Files are then saved one at a time, so a failed write ends the run with the
// earlier files already updated; a rerun keeps their ids.
int FillSceneUids(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms do not throw; an error while opening or stepping ends the loop and is
    // reported below.
    for (auto it = fs::directory_iterator(fs::path(dir) / "scenes", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json" && it->path().filename() != "build.json")
            files.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "%s/scenes: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting gives reports and new ids a steady order.
    std::sort(files.begin(), files.end());

    Templates templates(dir + "/templates");
    std::vector<Json> scenes(files.size());
    std::vector<bool> newline(files.size());  // keep each file's last line as it was
    std::map<std::string, std::string> seen;  // uid -> where it is
    struct Missing {
        size_t file;
        Json* node;
    };
    // Nodes wait here until all files are read, because an id drawn earlier could match one in a
    // later file.
    std::vector<Missing> missing;
    int problems = 0;
    // Uid problems are counted and the scan goes on, so one run lists them all, unlike an
    // unreadable file, which ends it at once.
    auto problem = [&](const std::string& text) {
        std::printf("%s\n", text.c_str());
        ++problems;
    };

    for (size_t f = 0; f < files.size(); ++f) {
        const std::string shown = "scenes/" + files[f].filename().string();
        std::string error;
        auto text = engine::files::ReadAll(files[f].string(), &error);
        if (!text) {
            std::fprintf(stderr, "%s: %s\n", files[f].string().c_str(), error.c_str());
            return 1;
        }
        if (std::string deep = engine::JsonDepthError(*text); !deep.empty()) {
            std::fprintf(stderr, "%s: %s\n", files[f].string().c_str(), deep.c_str());
            return 1;
        }
        scenes[f] = Json::parse(*text, nullptr, false);
        if (scenes[f].is_discarded()) {
            std::fprintf(stderr, "%s: not valid JSON\n", files[f].string().c_str());
            return 1;
        }
        // dump() ends without a newline, so the original ending has to be remembered for the
        // write.
        newline[f] = !text->empty() && text->back() == '\n';

        for (const Node& n : Nodes(scenes[f], shown)) {
            Json& node = *n.json;
            // Every place an id can be written; all that are set must agree.
            std::vector<std::pair<std::string, std::string>> ids;  // (place, uid)
            // An absent key or an empty string counts as no id, so such a node can still be given
            // one. A value of another type is a problem.
            auto take = [&](const Json* holder, const char* key, const char* place) {
                if (!holder || !holder->contains(key)) return;
                const Json& v = (*holder)[key];
                if (!v.is_string()) return problem(n.where + ": " + place + " is not a string");
                if (!v.get<std::string>().empty()) ids.emplace_back(place, v.get<std::string>());
            };
            Json* component = FindComponent(node, "UniqueID");
            Json* override_fields = UidOverride(node);
            take(&node, "uid", "\"uid\"");
            take(component, "unique_id", "UniqueID.unique_id");
            take(override_fields, "unique_id", "fields.UniqueID.unique_id");
            // Each place is compared with the first one found: with "a", "a" and "b" in the three
            // places, one problem is printed, naming the first and the third.
            for (size_t i = 1; i < ids.size(); ++i)
                if (ids[i].second != ids[0].second)
                    problem(n.where + ": " + ids[0].first + " \"" + ids[0].second + "\" and " + ids[i].first +
                            " \"" + ids[i].second + "\" differ");
            // One entry per node is enough, since its places should agree. A node with an id is
            // done here and does not reach the missing list.
            if (!ids.empty()) {
                auto [at, added] = seen.emplace(ids[0].second, n.where);
                if (!added)
                    problem("uid \"" + ids[0].second + "\" is used twice: " + at->second + " and " + n.where);
                continue;
            }

            // A copy, because the node's own components are added to it and must not end up in the
            // template cache.
            std::set<std::string> kinds;
            if (node.contains("template") && node["template"].is_string())
                kinds = templates.RootKinds(node["template"].get<std::string>());
            if (node.contains("components") && node["components"].is_array())
                for (const Json& c : node["components"])
                    if (c.is_object() && c.contains("type") && c["type"].is_string())
                        kinds.insert(c["type"].get<std::string>());
            // An override for UniqueID is reason enough by itself, even if the template could not
            // be read.
            if (override_fields || kinds.count("UniqueID") || kinds.count("Selectable"))
                missing.push_back({f, &node});
        }
    }
    if (problems) {
        std::printf("%d problem%s; nothing written\n", problems, problems == 1 ? "" : "s");
        return 1;
    }

    // The clock count is cut to its low 32 bits, the part that changes from one run to the next.
    engine::Random::InitState(
        static_cast<int32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::vector<int> added(files.size(), 0);
    // The id goes to the first place that fits: the node's own UniqueID component, an existing
    // override, a new override if the template's root has a UniqueID, else a new component. A node
    // that is merely Selectable therefore gains a UniqueID component.
    for (const Missing& m : missing) {
        Json& node = *m.node;
        Json* component = FindComponent(node, "UniqueID");
        Json* override_fields = UidOverride(node);
        std::string prefix;
        // The override is read last, so its prefix wins: "tree_" on the component and "oak_" in
        // the override give "oak_".
        for (Json* holder : {component, override_fields})
            if (holder && holder->contains("uid_prefix") && (*holder)["uid_prefix"].is_string())
                prefix = (*holder)["uid_prefix"].get<std::string>();
        std::string id;
        do {
            id = prefix + Kestrow::GenerateUniqueID();
        } while (seen.count(id));
        // Recorded at once so that later nodes cannot draw the same id. The place is left empty
        // because seen is no longer used for messages.
        seen.emplace(id, "");
        // The id goes where the island keeps its ids: the UniqueID's own field.
        if (component)
            (*component)["unique_id"] = id;
        else if (override_fields)
            (*override_fields)["unique_id"] = id;
        else if (node.contains("template") && node["template"].is_string() &&
                 templates.RootKinds(node["template"].get<std::string>()).count("UniqueID"))
            node["fields"]["UniqueID"]["unique_id"] = id;
        else
            node["components"].push_back({{"type", "UniqueID"}, {"unique_id", id}});
        ++added[m.file];
    }
    for (size_t f = 0; f < files.size(); ++f) {
        // Saving re-indents the whole document, so files that gained nothing are skipped and keep
        // their exact text.
        if (!added[f]) continue;
        std::string error =
            engine::files::WriteAtomic(files[f].string(), scenes[f].dump(1) + (newline[f] ? "\n" : ""));
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %d new uid%s\n", files[f].string().c_str(), added[f], added[f] == 1 ? "" : "s");
    }
    return 0;
}
