/*
 * Writes small JSON templates and scenes into a temporary folder and checks what the loaders build
 * from them, or report when they refuse. The Mover component carries one field of each kind under
 * test, and records its speed on waking to show what was set by then. The world, the log, the
 * template library and the scene manager are shared by the whole process, so the fixture resets
 * them around each test. After writing its files a test sets the root folder again, and only then
 * loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// The gap between the values matters: 10 in the JSON has to arrive as the enumerator's value, not
// as its position in the list.
enum class Mood { Calm = 0, Angry = 10 };

struct Mover : Component {
    float speed = 1;
    int hits = 0;
    bool loud = false;
    std::string label;
    Vec3 offset{0};
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> steps;
    Ref<Object> target;
    Ref<Mover> buddy;
    std::vector<Ref<Object>> route;
    TemplateRef spawn;
    // Not listed in Reflect, so JSON cannot set it. It stays -1 until Awake copies speed into it,
    // which tells whether Awake has run and what it saw.
    float speed_at_awake = -1;
    void Awake() override { speed_at_awake = speed; }
    // The strings are the keys accepted in a component's JSON; a key outside this list, such as
    // "sped", is reported as an unknown field.
    static void Reflect(TypeBuilder& t) {
        t.Field("speed", &Mover::speed)
            .Field("hits", &Mover::hits)
            .Field("loud", &Mover::loud)
            .Field("label", &Mover::label)
            .Field("offset", &Mover::offset)
            .Field("tint", &Mover::tint)
            .Field("mood", &Mover::mood)
            .Field("steps", &Mover::steps)
            .Field("target", &Mover::target)
            .Field("buddy", &Mover::buddy)
            .Field("route", &Mover::route)
            .Field("spawn", &Mover::spawn);
    }
};
KESTROW_REGISTER_COMPONENT(Mover);
// Sits ahead of Mover on the "Legs" object, so a Ref<Mover> to that object must be matched by type
// and not by taking the first component.
struct Other : Component {};
KESTROW_REGISTER_COMPONENT(Other);

struct TemplateFixture : testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        World::ResetForTests();
        Log::Clear();
        // The process id keeps test programs running at the same time out of each other's folders.
        dir = std::filesystem::temp_directory_path() / ("kestrow_tpl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        TemplateLibrary::SetRoot((dir / "templates").string());
        SceneManager::SetRoot((dir / "scenes").string());
    }
    void TearDown() override {
        World::ResetForTests();
        TemplateLibrary::Clear();
        SceneManager::Reset();
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next call reads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};
}  // namespace

TEST_F(TemplateFixture, FieldsAndForwardReferencesAreSetBeforeAwake) {
    Write("templates/bolt.json", R"({"name": "Bolt"})");
    // "target" and "buddy" point at children that come later in the same file, so they can be
    // resolved only once those exist. "buddy" names an object, yet must end up as the Mover on it.
    Write("templates/walker.json", R"({
      "name": "Walker", "rotation": [0, 90, 0],
      "components": [{"type": "Mover", "speed": 2.5, "hits": 3, "loud": true, "label": "x",
                      "offset": [1, 2, 3], "tint": "#ff000080", "mood": 10, "steps": [1, 2],
                      "target": "Legs/Foot", "buddy": "Legs", "spawn": "bolt"}],
      "children": [{"name": "Legs", "components": [{"type": "Other"}, {"type": "Mover"}],
                    "children": [{"name": "Foot", "active": false}]}]
    })");
    TemplateLibrary::SetRoot((dir / "templates").string());
    Object* o = TemplateLoader::Instantiate("walker", {5, 0, 0}, math::kIdentity);
    ASSERT_NE(o, nullptr);
    auto* m = o->GetComponent<Mover>();
    // Awake saw 2.5 and not the default 1, so the fields were filled in first.
    EXPECT_FLOAT_EQ(m->speed_at_awake, 2.5f);
    EXPECT_EQ(m->hits, 3);
    EXPECT_TRUE(m->loud);
    EXPECT_EQ(m->offset, Vec3(1, 2, 3));
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is 0.502.
    EXPECT_NEAR(m->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(m->mood, Mood::Angry);
    EXPECT_EQ(m->steps, (std::vector<int>{1, 2}));
    ASSERT_TRUE(m->target);
    EXPECT_EQ(m->target->name, "Foot");
    // "Foot" is inactive in the template; a reference must still find it.
    EXPECT_FALSE(m->target->ActiveInHierarchy());
    EXPECT_EQ(m->buddy.get(), o->GetTransform().Find("Legs")->GetObject()->GetComponent<Mover>());
    EXPECT_EQ(m->spawn.name, "bolt");
    EXPECT_EQ(o->GetTransform().Position(), Vec3(5, 0, 0));
    // The overload without a rotation keeps the template's own.
    Object* o2 = TemplateLoader::Instantiate("walker", {0, 0, 0});
    ASSERT_NE(o2, nullptr);
    // A turn of 90 degrees about y takes forward from +z to +x. The identity rotation passed in
    // the call above would have left x at 0.
    EXPECT_NEAR(o2->GetTransform().Forward().x, 1, 1e-4);
}

TEST_F(TemplateFixture, BadFieldsNameTheFileObjectAndFieldAndLeaveNothingBehind) {
    // Each expectation is a part of the logged line. The large numbers are valid JSON that do not
    // fit the field: 1e39 is beyond a float's limit of about 3.4e38, 4294967296 is 2^32 and would
    // wrap to 0 in 32 bits, and 4294967306 would wrap to 10, which is a real Mood.
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"name": "A", "components": [{"type": "Mover", "sped": 1}]})",
         "bad.json: A: Mover.sped: unknown field"},
        {R"({"name": "A", "components": [{"type": "Mover", "speed": "fast"}]})",
         "A: Mover.speed: expected a number"},
        {R"({"name": "A", "components": [{"type": "Mover", "speed": 1e39}]})",
         "A: Mover.speed: out of range: 1e+39"},
        {R"({"name": "A", "components": [{"type": "Mover", "hits": 4294967296}]})",
         "A: Mover.hits: out of range: 4294967296 is not within -2147483648..2147483647"},
        {R"({"name": "A", "components": [{"type": "Mover", "offset": [1, -1e39, 0]}]})",
         "A: Mover.offset: out of range: -1e+39"},
        {R"({"name": "A", "components": [{"type": "Mover", "tint": [1, 1, 1e300]}]})",
         "A: Mover.tint: out of range: 1e+300"},
        {R"({"name": "A", "scale": 1e39})", "A: scale: out of range: 1e+39"},
        {R"({"name": "A", "components": [{"type": "Mover", "mood": 4294967306}]})",
         "A: Mover.mood: out of range: 4294967306"},
        {R"({"name": "A", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Mover", "target": "Missing"}]}]})",
         "A/B: Mover.target: no object at"},
        {R"({"name": "A", "components": [{"type": "Mover", "spawn": "ghost"}]})",
         "no template named \"ghost\""},
        {R"({"name": "A", "colour": 1})", "A: colour: unknown key"},
        {R"({"name": "A", "children": [{"template": "bad"}]})",
         "A/bad: template: \"bad\" contains itself (bad > bad)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        Write("templates/bad.json", c.json);
        TemplateLibrary::SetRoot((dir / "templates").string());
        // Without this, a message left by an earlier case could satisfy the check below.
        Log::Clear();
        size_t before = World::ObjectCount();
        EXPECT_EQ(TemplateLoader::Instantiate("bad", {0, 0, 0}, math::kIdentity), nullptr);
        EXPECT_TRUE(Log::Contains(c.expect)) << (Log::Lines().empty() ? "" : Log::Lines()[0]);
        // The failure may come after some objects were built, as with a child's missing target;
        // those must be gone too.
        EXPECT_EQ(World::ObjectCount(), before);
    }
}

TEST_F(TemplateFixture, ATreeThatMultipliesAtEveryLevelStopsAtItsBoundAndSaysSoOnce) {
    // Eight files of a few hundred bytes, each holding eight copies of the next: 8^8 objects if
    // nothing stopped it. With the last one holding the first, the cycle is met at every branch.
    for (bool cycle : {false, true}) {
        SCOPED_TRACE(cycle);
        for (int k = 0; k < 8; ++k) {
            std::string children;
            // Level7 has no children in the first round. In the second, (7 + 1) % 8 makes it refer
            // back to Level0, which closes the cycle.
            for (int c = 0; c < 8 && (k < 7 || cycle); ++c)
                children += std::string(c ? ", " : "") + "{\"template\": \"Level" +
                            std::to_string((k + 1) % 8) + "\"}";
            Write("templates/Level" + std::to_string(k) + ".json",
                  "{\"name\": \"L" + std::to_string(k) + "\", \"children\": [" + children + "]}");
        }
        TemplateLibrary::SetRoot((dir / "templates").string());
        Log::Clear();
        size_t before = World::ObjectCount();
        // Level0 to Level4 alone come to 1 + 8 + 64 + 512 + 4096 = 4681 objects, and the next
        // level would add 32768, so the bound of 10000 is passed well before the last level.
        EXPECT_EQ(TemplateLoader::Instantiate("Level0", {0, 0, 0}, math::kIdentity), nullptr);
        EXPECT_EQ(World::ObjectCount(), before);
        int size = 0, loops = 0;
        for (const std::string& line : Log::Lines()) {
            // Each comparison adds 0 or 1, so these count the lines that carry the message.
            size += line.find("template \"Level0\" expands to more than 10000 objects") != std::string::npos;
            loops += line.find("contains itself") != std::string::npos;
        }
        EXPECT_EQ(size, 1);
        EXPECT_EQ(loops, cycle ? 1 : 0);
        // At most one line for the size and one for the cycle, so no branch adds a report of its
        // own.
        EXPECT_LE(Log::Lines().size(), 2u) << Log::Lines().back();
    }
}

TEST_F(TemplateFixture, AnOverrideReplacesTheReferencesTheNestedTemplateSet) {
    // The nested template's references wait for the whole tree; the override's list is longer
    // than the one they would have written into, and its null must stay null.
    Write("templates/crew.json", R"({"name": "Crew", "components": [{"type": "Mover", "route": ["A", "B"],
      "buddy": "A"}], "children": [{"name": "A", "components": [{"type": "Mover"}]}, {"name": "B"}]})");
    // Override fields are keyed by component type. Their paths start at Ship, the root of this
    // file, so "." is Ship and "Crew/B" is the nested child, while the paths inside crew.json
    // start at Crew.
    Write("templates/ship.json", R"({"name": "Ship", "children": [{"template": "crew", "fields": {"Mover":
      {"route": [".", "Crew/B", "Crew/A", "Crew", "."], "buddy": null}}}]})");
    TemplateLibrary::SetRoot((dir / "templates").string());
    Object* ship = TemplateLoader::Instantiate("ship", {0, 0, 0}, math::kIdentity);
    ASSERT_NE(ship, nullptr);
    Object* crew = ship->GetTransform().Find("Crew")->GetObject();
    auto* m = crew->GetComponent<Mover>();
    ASSERT_EQ(m->route.size(), 5u);
    std::vector<std::string> names;
    // A null reference becomes "-", so it shows up in the comparison instead of being
    // dereferenced.
    for (auto& r : m->route) names.push_back(r ? r->name : "-");
    // Had the nested list been written in late, the first two names would read A and B.
    EXPECT_EQ(names, (std::vector<std::string>{"Ship", "B", "A", "Crew", "Ship"}));
    // The nested "buddy" names an object that does have a Mover, so a late write would have filled
    // this in.
    EXPECT_FALSE(m->buddy);
}

TEST_F(TemplateFixture, BrokenSceneDoesNotReplaceTheRunningOne) {
    Write("scenes/build.json", R"({"scenes": ["good", "broken"]})");
    Write("scenes/good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Mover"}]}]})");
    Write("scenes/broken.json",
          R"({"objects": [{"name": "X", "components": [{"type": "Mover", "hits": 1.5}]}]})");
    SceneManager::SetRoot((dir / "scenes").string());
    std::string loaded;
    // The handler writes to a local variable, so it has to be removed before the test returns. It
    // also runs for the reload further down.
    auto id = SceneManager::sceneLoaded.Add([&](const std::string& n) {
        loaded = n;
        // Objects exist and have awoken, but none has started.
        auto* m = Object::FindObjectOfType<Mover>();
        EXPECT_NE(m, nullptr);
        EXPECT_FALSE(m->HasStarted());
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("good"));
    EXPECT_EQ(loaded, "good");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "good");
    // The broken scene is in the build list, so it fails on its contents: 1.5 is no integer. The
    // running scene's name and objects must both be untouched.
    EXPECT_FALSE(SceneManager::LoadSceneNow("broken"));
    EXPECT_TRUE(Log::Contains("scenes/broken.json: X: Mover.hits: expected an integer"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "good");
    EXPECT_NE(Object::Find("Keeper"), nullptr);
    // "elsewhere" is not in build.json's list of scenes.
    EXPECT_FALSE(SceneManager::CanLoad("elsewhere"));
    // A persistent object survives a reload; the scene's own objects are re-created.
    Object* keep = Object::Create("Persistent");
    Object::DontDestroyOnLoad(keep);
    // The reload creates another "Keeper", so finding one by name proves nothing about the old
    // one. This reference becomes empty when the object it points at is destroyed.
    Ref<Object> old_keeper(Object::Find("Keeper"));
    SceneManager::LoadScene("good");
    // LoadScene only records the request; the change of scene happens in this call.
    SceneManager::ProcessPendingLoad();
    EXPECT_FALSE(old_keeper);
    EXPECT_NE(Object::Find("Keeper"), nullptr);
    EXPECT_NE(Object::Find("Persistent"), nullptr);
    SceneManager::sceneLoaded.Remove(id);
}

TEST_F(TemplateFixture, ANodesUidGoesToTheGameBeforeTheObjectWakes) {
    Write("templates/thing.json", R"({"name": "Thing", "components": [{"type": "Mover"}]})");
    TemplateLibrary::SetRoot((dir / "templates").string());
    std::vector<std::string> seen;
    // The handler is shared by the whole process, so the previous one is kept and put back at the
    // end, before the locals captured by the new one go away.
    auto game_handler = TemplateLoader::GetUidHandler();
    TemplateLoader::SetUidHandler([&](Object& o, const Json& uid, LoadContext&) {
        EXPECT_FLOAT_EQ(o.GetComponent<Mover>()->speed_at_awake, -1.0f);  // not awake yet
        seen.push_back(o.name + "=" + uid.get<std::string>());
    });
    LoadContext ctx;
    ctx.file = "scene.json";
    // The first node is good and the second has a number for its uid. One bad node empties the
    // whole result, and its error is collected in ctx.
    auto roots = TemplateLoader::BuildAll(Json::parse(R"([{"template": "thing", "uid": "abcDEF123456"},
                                                          {"name": "Bad", "uid": 7}])"),
                                          ctx);
    EXPECT_TRUE(roots.empty());
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("Bad: uid: expected a string"), std::string::npos);
    // The handler ran for the good node even though the batch failed later, and was not called
    // with the uid of the wrong type.
    EXPECT_EQ(seen, (std::vector<std::string>{"Thing=abcDEF123456"}));
    TemplateLoader::SetUidHandler(game_handler);
}
