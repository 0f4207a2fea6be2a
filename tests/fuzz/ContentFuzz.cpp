// libFuzzer targets for the content files built into objects: templates, scenes and panels.
// One binary serves the three readers (chosen by KESTROW_FUZZ_READER), so the suite builds it
// once. An input is one or more files split at form feeds: the first is the file under test,
// the rest are templates "b", "c", ... it may nest. A bad file is refused with its problems
// logged; a file that loads becomes objects that wake, run a frame and go again cleanly.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiSystem.h"

namespace {

enum class Reader { Templates, Scenes, Panels };
Reader g_reader = Reader::Templates;
std::string g_dir;

constexpr size_t kMaxFiles = 6;

std::string MakeDir() {
    // Memory-backed when there is one: every run writes its files.
    for (std::string base : {"/dev/shm", "/tmp"}) {
        std::string tmpl = base + "/kestrow-content-fuzz-XXXXXX";
        if (::mkdtemp(tmpl.data())) return tmpl;
    }
    std::abort();
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < kMaxFiles) {
        size_t cut = text.find('\f', start);
        if (cut == std::string::npos) break;
        parts.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A plain write: the readers only ever see whole files here, and each run writes several.
void Write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
}

// Nested templates: the second file is "b", the third "c", ... Those of the last run that
// this one does not have go.
void WriteTemplates(const std::vector<std::string>& parts) {
    static size_t written = 1;
    auto path = [](size_t i) {
        return g_dir + "/templates/" + std::string(1, static_cast<char>('a' + i)) + ".json";
    };
    for (size_t i = parts.size(); i < written; ++i) engine::files::Remove(path(i));
    for (size_t i = 1; i < parts.size(); ++i) Write(path(i), parts[i]);
    written = std::max(parts.size(), size_t{1});
    engine::TemplateLibrary::SetRoot(g_dir + "/templates");
}

// What loaded must wake, run, lay out and draw, and then go without a trace.
void RunAndClear(bool loaded) {
    if (loaded && engine::World::ObjectCount() == 0) __builtin_trap();
    engine::World::RunFrame(1.0f / 60);
    engine::World::ResetForTests();
    if (engine::World::ObjectCount() != 0) __builtin_trap();
    engine::UiSystem::Get().Reset();
    engine::UiSystem::Get().Install();
    engine::SceneManager::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // KESTROW_FUZZ_ECHO=1 shows why an input was refused.
    engine::Log::SetEcho(std::getenv("KESTROW_FUZZ_ECHO") != nullptr);
    const char* reader = std::getenv("KESTROW_FUZZ_READER");
    std::string r = reader ? reader : "";
    if (r == "templates")
        g_reader = Reader::Templates;
    else if (r == "scenes")
        g_reader = Reader::Scenes;
    else if (r == "panels")
        g_reader = Reader::Panels;
    else {
        std::fprintf(stderr, "set KESTROW_FUZZ_READER to templates, scenes or panels\n");
        std::exit(2);
    }
    // The game adds its icons by code; shipped files name them.
    for (const char* name :
         {"Hud.Vignette", "Icon.Energy", "Icon.Happiness", "Icon.Health", "Icon.Heat", "Icon.Hunger",
          "Icon.Level", "Icon.Thirst", "Meta.Bag", "Meta.Bat", "Meta.Bow", "Meta.Check", "Meta.Gift",
          "Meta.Lock", "Meta.Slingshot", "Meta.Spear", "Meta.Ticket"}) {
        engine::UiSprite icon = *engine::UiSprites::Find("Circle");
        icon.name = name;
        engine::UiSprites::Add(icon);
    }
    g_dir = MakeDir();
    engine::files::MakeDirs(g_dir + "/templates");
    engine::files::MakeDirs(g_dir + "/scenes");
    engine::files::MakeDirs(g_dir + "/ui");
    Write(g_dir + "/scenes/build.json", R"({"scenes": ["a"]})");
    engine::UiPanels::SetRoot(g_dir + "/ui");
    engine::UiSystem::Get().Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size));
    WriteTemplates(parts);
    switch (g_reader) {
        case Reader::Templates: {
            Write(g_dir + "/templates/a.json", parts[0]);
            engine::TemplateLibrary::SetRoot(g_dir + "/templates");
            engine::Object* o = engine::TemplateLoader::Instantiate("a", engine::Vec3(0));
            RunAndClear(o != nullptr);
            break;
        }
        case Reader::Scenes: {
            Write(g_dir + "/scenes/a.json", parts[0]);
            engine::SceneManager::SetRoot(g_dir + "/scenes");
            bool loaded = engine::SceneManager::LoadSceneNow("a");
            if (loaded != (engine::SceneManager::ActiveSceneName() == "a")) __builtin_trap();
            RunAndClear(false);
            break;
        }
        case Reader::Panels: {
            Write(g_dir + "/ui/a.json", parts[0]);
            bool fine = engine::UiPanels::Check("UI/a").empty();
            engine::Object* o = engine::UiPanels::Instantiate("UI/a");
            // The check the content tool runs and the game's opening agree.
            if (fine != (o != nullptr)) __builtin_trap();
            RunAndClear(o != nullptr);
            break;
        }
    }
    engine::Log::Clear();
    return 0;
}
