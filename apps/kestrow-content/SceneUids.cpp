#include "apps/kestrow-content/SceneUids.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "kestrow/game/UidGen.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Every node of a scene (top-level objects and their children), without recursion.
std::vector<Json*> Nodes(Json& scene) {
    std::vector<Json*> out, todo;
    if (scene.is_object() && scene.contains("objects") && scene["objects"].is_array())
        for (auto& n : scene["objects"]) todo.push_back(&n);
    while (!todo.empty()) {
        Json* n = todo.back();
        todo.pop_back();
        if (!n->is_object()) continue;
        out.push_back(n);
        if (n->contains("children") && (*n)["children"].is_array())
            for (auto& c : (*n)["children"]) todo.push_back(&c);
    }
    return out;
}

}  // namespace

int FillSceneUids(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::directory_iterator(fs::path(dir) / "scenes", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json" && it->path().filename() != "build.json") files.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "%s/scenes: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::vector<Json> scenes;
    std::vector<bool> newline;  // keep each file's last line as it was
    std::set<std::string> seen;
    int problems = 0;
    for (const fs::path& f : files) {
        std::string error;
        auto text = engine::files::ReadAll(f.string(), &error);
        Json j = text ? Json::parse(*text, nullptr, false) : Json();
        if (!text || j.is_discarded()) {
            std::fprintf(stderr, "%s: not valid JSON\n", f.string().c_str());
            return 1;
        }
        for (Json* n : Nodes(j)) {
            auto uid = n->find("uid");
            if (uid == n->end() || !uid->is_string() || uid->get<std::string>().empty()) continue;
            if (!seen.insert(uid->get<std::string>()).second) {
                std::printf("%s: uid %s is used more than once\n", f.string().c_str(), uid->get<std::string>().c_str());
                ++problems;
            }
        }
        scenes.push_back(std::move(j));
        newline.push_back(!text->empty() && text->back() == '\n');
    }
    engine::Random::InitState(static_cast<int32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    for (size_t i = 0; i < files.size(); ++i) {
        int added = 0;
        for (Json* n : Nodes(scenes[i])) {
            if (!n->contains("template")) continue;
            auto uid = n->find("uid");
            if (uid != n->end() && !(uid->is_string() && uid->get<std::string>().empty())) continue;
            std::string id;
            do {
                id = Kestrow::GenerateUniqueID();
            } while (!seen.insert(id).second);
            (*n)["uid"] = id;
            ++added;
        }
        if (!added) continue;
        std::string error = engine::files::WriteAtomic(files[i].string(), scenes[i].dump(1) + (newline[i] ? "\n" : ""));
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %d new uid%s\n", files[i].string().c_str(), added, added == 1 ? "" : "s");
    }
    return problems ? 1 : 0;
}
