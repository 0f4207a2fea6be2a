/*
 * Runs ContentCheck over whole content folders and compares the problems it reports, as text, with
 * the expected ones. The folders are fixtures from the source tree, the shipped content, or trees
 * that a test writes below the build directory and removes at its end. Check keeps the problems in
 * the order they were reported, and CheckBesidesReach leaves out those about unreachable content,
 * so that a tiny fixture can show a single fault. Registered checks outlast the test that adds
 * them, so such a test has to neutralise its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"
#include "kestrow/data/ContentCheck.h"

using namespace Kestrow;

namespace {

// Turns each problem into its one-line text, file first, so that a test can compare the whole
// message and the order.
std::vector<std::string> Check(const std::string& dir) {
    std::vector<std::string> out;
    for (const ContentProblem& p : ContentCheck::Run(dir)) out.push_back(p.ToString());
    return out;
}

// Ends in a slash, so a fixture's name can be appended directly; the expected messages begin with
// this same path.
const std::string kFixtures = std::string(KESTROW_SOURCE_DIR) + "/tests/fixtures/content/";

// The problems besides what play cannot reach: the small catalogs of most fixtures place nothing
// in play, and reachability has its own cases.
std::vector<std::string> CheckBesidesReach(const std::string& dir) {
    std::vector<std::string> out;
    for (const ContentProblem& p : ContentCheck::Run(dir))
        if (!ContentCheck::IsUnreached(p)) out.push_back(p.ToString());
    return out;
}

// Each fixture holds one fault, and the whole message is compared: a changed wording, a second
// report of the same fault or a follow-up problem caused by it fails the test.
TEST(ContentCheck, BadFixturesReportTheirOneFaultWithFileRecordAndField) {
    struct Case {
        const char* fixture;
        const char* expected;
    };
    // Writing Case out for the first entry gives the braced list its element type; the entries
    // after it can then be plain braces.
    for (Case c :
         {Case{"duplicate_id",
               "duplicate_id/data/items.json: item 'stone': field 'id': There are two "
               "items with this ID: stone"},
          {"unknown_field", "unknown_field/data/items.json: item 'stone': field 'weight': unknown field"},
          {"dangling_reference",
           "dangling_reference/data/items.json: item 'axe': field 'craft_items': no item with id 'branch'"},
          {"dangling_template",
           "dangling_template/data/items.json: item 'stone': field 'item_template': no "
           "template named \"Items/stone\""},
          {"self_template",
           "self_template/templates/Pile.json: Pile/Pile: template: \"Pile\" contains "
           "itself (Pile > Pile)"},
          {"item_template",
           "item_template/templates/Items/stone.json: stone: Item.data: no item with id 'pebble'"},
          {"construction_kind",
           "construction_kind/data/constructions.json: construction 'hut': field 'construction_template': "
           "template \"Constructions/hut\" has no Buildable"},
          {"placed_creature",
           "placed_creature/data/items: item 'kitten': field 'character_data': template "
           "\"Characters/cat\" has no Buildable: it cannot be set down"},
          {"craft_station",
           "craft_station/data: recipe 'bread': field 'craft_near': no construction or item is a "
           "'station_oven' station"},
          {"node_name_type", "node_name_type/templates/Rock.json: Object: name: expected a string"},
          {"node_template_type",
           "node_template_type/templates/Rock.json: Rock/Object: template: expected a template name"},
          {"action_type_number",
           "action_type_number/data/actions/look.json: action 'Look': field 'type': expected the name of an "
           "action type"}}) {
        std::vector<std::string> got = CheckBesidesReach(kFixtures + c.fixture);
        // An assert, as got[0] below needs an element; a wrong count therefore also ends the loop,
        // and the fixtures after it are not tried.
        ASSERT_EQ(got.size(), 1u) << c.fixture;
        EXPECT_EQ(got[0], kFixtures + c.expected);
    }
}

// Uses the unfiltered Check and compares the whole list, so the order counts too: template,
// scenes, actions, then items.
TEST(ContentCheck, WhatPlayCannotReachIsReportedWithItsFileAndField) {
    const std::string dir = kFixtures + "unreachable";
    const std::vector<std::string> expected = {
        dir + "/templates/World/bush.json: bush: field 'Destructible.hit_sound': no sound named \"chopp\"",
        dir + "/scenes/Menu.json: Menu: MenuScene.greet: item 0: no panel named \"SignPanel\"",
        dir + "/scenes/World.json: bush: field 'Plant.data': a placed Plant needs its record in \"data\"",
        dir +
            "/data/actions/items.json: action 'Toss': field 'name': no object or item lists this action, so "
            "no "
            "player can choose it",
        dir +
            "/data/items.json: item 'gem': field 'id': nothing gives this item: no recipe, loot, provider, "
            "spawn, "
            "reward or scene"};
    // The stone lies in the scene, the berries are the bush's fruit and the flint its loot: those
    // are reachable, and nothing else is reported. The menu greets with a panel the content lacks.
    EXPECT_EQ(Check(dir), expected);
}

TEST(ContentCheck, AMisspeltNameIsReportedInEveryFieldThatHoldsOne) {
    namespace fs = std::filesystem;
    struct Field {
        const char* kind;
        const char* field;
        const char* noun;
    };
    // Every plain-string field of the game that holds a sound's, a template's or a sprite's name;
    // the check finds them by their names and types, so this list only proves it finds each.
    const Field fields[] = {{"TheUI", "ui_sound", "sound"},
                            {"Plant", "gather_audio", "sound"},
                            {"Destructible", "hit_sound", "sound"},
                            {"Destructible", "death_sound", "sound"},
                            {"Furnace", "put_audio", "sound"},
                            {"Furnace", "finish_audio", "sound"},
                            {"Character", "attack_audio", "sound"},
                            {"ItemProvider", "take_sound", "sound"},
                            {"Buildable", "build_audio", "sound"},
                            {"Projectile", "shoot_sound", "sound"},
                            {"Item", "take_audio", "sound"},
                            {"PlayerCharacterSwim", "swim_start_audio", "sound"},
                            {"PlayerCharacterCombat", "hit_sound", "sound"},
                            {"PlayerCharacterCombat", "death_sound", "sound"},
                            {"Plant", "gather_fx", "template"},
                            {"PlayerCharacterSwim", "swim_start_fx", "template"},
                            {"PlayerCharacterSwim", "swim_ongoing_fx", "template"},
                            {"PausePanel", "speaker_on", "sprite or template"},
                            {"PausePanel", "speaker_off", "sprite or template"},
                            {"TooltipTarget", "icon", "sprite or template"},
                            {"TooltipTargetUI", "icon", "sprite or template"}};
    // The process id keeps test runs that go on at the same time out of each other's folder.
    // Removing what an earlier process with the same id left is needed, because the copy below has
    // no overwrite option and would fail on files already there.
    fs::path dir = fs::path(KESTROW_BINARY_DIR) / "content_check_names" / std::to_string(::getpid());
    fs::remove_all(dir);
    // Makes the parent alone: the recursive copy creates the last folder itself but not those
    // above it.
    fs::create_directories(dir.parent_path());
    fs::copy(kFixtures + "unreachable", dir, fs::copy_options::recursive);
    // One child object for each field, named like Plant_gather_fx, with a single component in
    // which that field holds a name nothing has. All faults then sit in one template, and each can
    // be told apart by its component and field.
    engine::Json children = engine::Json::array();
    for (const Field& f : fields)
        children.push_back({{"name", std::string(f.kind) + "_" + f.field},
                            {"components", {{{"type", f.kind}, {f.field, "no_such_name"}}}}});
    ASSERT_EQ(engine::files::WriteAtomic((dir / "templates/Names.json").string(),
                                         engine::Json{{"name", "Names"}, {"children", children}}.dump()),
              "");
    // Actions hold names in their own records, outside the components, so they need a file of
    // their own; their problems carry the bare field name, such as learn_audio, without a type
    // before it.
    ASSERT_EQ(engine::files::WriteAtomic((dir / "data/actions/learn.json").string(), R"([
      {"kind": "action", "name": "Learn", "type": "ActionLearn", "learn_audio": "no_such_name"},
      {"kind": "action", "name": "Look", "type": "ActionReadImage", "image": "no_such_name"}])"),
              "");
    const std::vector<std::string> got = Check(dir.string());
    // Looks for the file at the start and the field, noun and name anywhere after it. Whole
    // messages are not compared, since the copied fixture brings problems of its own and the
    // object's name stands in between.
    auto reported = [&](const std::string& file, const std::string& field, const std::string& noun) {
        for (const std::string& p : got)
            if (p.rfind(file, 0) == 0 &&
                p.find("field '" + field + "': no " + noun + " named \"no_such_name\"") != std::string::npos)
                return true;
        return false;
    };
    for (const Field& f : fields)
        EXPECT_TRUE(
            reported((dir / "templates/Names.json").string(), std::string(f.kind) + "." + f.field, f.noun))
            << f.kind << "." << f.field;
    EXPECT_TRUE(reported((dir / "data/actions/learn.json").string(), "learn_audio", "sound"));
    EXPECT_TRUE(reported((dir / "data/actions/learn.json").string(), "image", "sprite or template"));
    // A field that holds a path to an object, named like a picture, is not taken for a name.
    for (const std::string& p : got) EXPECT_EQ(p.find("ItemSlot.icon"), std::string::npos) << p;
    fs::remove_all(dir);
}

// The records hold text where a flag or number belongs, numbers where names belong, a list as an
// id, and entries that are no records. The check has to report such values and go on, not throw
// while reading them.
TEST(ContentCheck, RecordsOfTheWrongShapeAreReportedAndStopNoPartOfTheCheck) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(KESTROW_BINARY_DIR) / "content_check_shapes" / std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "actions");
    ASSERT_EQ(engine::files::WriteAtomic((dir / "data/items.json").string(), R"([
      {"kind": "item", "id": "x", "craftable": "yes", "craft_quantity": "two", "item_template": 5,
       "container_data": 3, "actions": "Drop"},
      {"kind": 7, "id": ["y"]}, "not a record"])"),
              "");
    ASSERT_EQ(engine::files::WriteAtomic(
                  (dir / "data/actions/a.json").string(),
                  R"([{"kind": "action", "name": "A", "type": "ActionOpen", "items": [{"item": 4}, 9]}])"),
              "");
    std::vector<std::string> got;
    ASSERT_NO_THROW(got = Check(dir.string()));
    // A lower bound and not a fixed count: it shows that the check went on after the first bad
    // values, without tying the test to the exact messages.
    EXPECT_GT(got.size(), 2u);
    fs::remove_all(dir);
}

// Also counts what play cannot reach as a problem. Each one becomes a failure of its own, so one
// run lists everything there is to mend.
TEST(ContentCheck, TheShippedContentHasNoProblems) {
    std::vector<std::string> got = Check(std::string(KESTROW_SOURCE_DIR) + "/content");
    for (const std::string& p : got) ADD_FAILURE() << p;
}

// Counts the objects of the world it is built in, as its field is read.
struct CountingProbe : engine::Component {
    // Static, so the test can read it after the check is done with the component it built.
    static inline size_t seen = 0;
    static void Reflect(engine::TypeBuilder& t) {
        // The value in the JSON is ignored; loading the field is what triggers the count, at a
        // moment when the probe's own object already exists.
        t.Custom("count", [](engine::Component&, const engine::Json&, engine::LoadContext&) {
            seen = engine::World::ObjectCount();
        });
    }
};
// Makes the type known by its name, so that the template written below can ask for a
// CountingProbe.
KESTROW_REGISTER_COMPONENT(CountingProbe);

TEST(ContentCheck, BuildsIntoAWorldOfItsOwn) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(KESTROW_BINARY_DIR) / "content_check_world" / std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir / "templates");
    // Borrows a fixture's catalog so that the folder has data to load; the problem it reports does
    // not matter here.
    fs::copy(kFixtures + "unknown_field/data", dir / "data", fs::copy_options::recursive);
    ASSERT_EQ(engine::files::WriteAtomic(
                  (dir / "templates/Probe.json").string(),
                  R"({"name": "Probe", "components": [{"type": "CountingProbe", "count": 0}]})"),
              "");
    // The exact counts below need a world that starts with no objects.
    engine::World::ResetForTests();
    engine::Object* live = engine::Object::Create("Live");
    Check(dir.string());
    // One is the probe's own object. Sharing the world with Live would give 2, and 0 would mean
    // that the template was not built at all.
    EXPECT_EQ(CountingProbe::seen, 1u) << "the template was built beside the running game's objects";
    EXPECT_EQ(engine::World::ObjectCount(), 1u);
    bool alive = false;
    // A count of one could also be a leftover of the check with Live gone, so the object itself is
    // looked for. The callback stores the comparison in alive and returns its opposite, which is
    // false once Live is found.
    engine::World::ForEachObject([&](engine::Object& o) { return !(alive = &o == live); });
    EXPECT_TRUE(alive);
    engine::World::ResetForTests();
    fs::remove_all(dir);
}

TEST(ContentCheck, RegisteredChecksRunAfterTheCatalogAndAMissingFolderIsAProblem) {
    // Reports one made-up problem, whose four parts are the file, the record, the field and the
    // message that ToString joins.
    ContentCheck::Register("test-extra", [](const std::string& dir, std::vector<ContentProblem>& problems) {
        problems.push_back({dir + "/templates/x.json", "template 'X'", "mesh", "unknown mesh"});
    });
    std::vector<std::string> got = CheckBesidesReach(kFixtures + "unknown_field");
    // Registering the same name again with a check that does nothing keeps the made-up problem out
    // of later runs. It comes before the asserts, which could leave the test early.
    ContentCheck::Register("test-extra", [](const std::string&, std::vector<ContentProblem>&) {});
    ASSERT_EQ(got.size(), 2u);
    // The fixture's own unknown field comes first and the registered check's problem second, which
    // shows the order they run in.
    EXPECT_EQ(got[1], kFixtures + "unknown_field/templates/x.json: template 'X': field 'mesh': unknown mesh");
    // A folder that does not exist must not pass as content without faults.
    EXPECT_EQ(Check(kFixtures + "no_such_folder").size(), 1u);
}

}  // namespace

// Such a tree grows about eightfold with each level: one object with four levels of eight below it
// makes 1 + 8 + 64 + 512 + 4096 = 4681, within the bound, and a fifth level brings it to 37449.
// Three problems in all, Level0 to Level2 in that order, show that a template is named once and
// not again for each copy that holds it.
TEST(ContentCheck, ATemplateTreeThatMultipliesNamesEachFileOverTheBoundOnce) {
    // Eight levels of eight copies each: the top three pass 10,000 objects, the rest do not.
    std::vector<std::string> got = CheckBesidesReach(kFixtures + "doubling_templates");
    ASSERT_EQ(got.size(), 3u) << testing::PrintToString(got);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(got[static_cast<size_t>(k)],
                  kFixtures + "doubling_templates/templates/Level" + std::to_string(k) +
                      ".json: template \"Level" + std::to_string(k) +
                      "\" expands to more than 10000 objects (does a template hold several copies of another "
                      "that does the same?)");
}

// A reader that recurses for each level could run out of stack on such input and take the process
// down, so the depth has to be refused before anything walks the values. The nested lists are well
// formed: depth is the one thing wrong with the syntax.
TEST(ContentCheck, AFileNestedSeventyThousandLevelsDeepIsRefusedWhereverItIs) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(KESTROW_BINARY_DIR) / "content_check_deep" / std::to_string(::getpid());
    fs::remove_all(dir);
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    // The same nesting is placed in a record, a component's field, a scene and a panel. The list
    // of scenes stays shallow and names Deep, so that the check gets as far as that scene.
    const std::pair<const char*, std::string> files[] = {
        {"data/items.json", R"([{"kind": "item", "id": "x", "type": )" + deep + "}]"},
        {"templates/Deep.json",
         R"({"name": "Deep", "components": [{"type": "Selectable", "groups": )" + deep + "}]}"},
        {"scenes/build.json", R"({"scenes": ["Deep"]})"},
        {"scenes/Deep.json", R"({"objects": )" + deep + "}"},
        {"ui/Deep.json", R"({"name": "Deep", "children": )" + deep + "}"},
    };
    for (auto& [name, text] : files) {
        fs::create_directories((dir / name).parent_path());
        ASSERT_EQ(engine::files::WriteAtomic((dir / name).string(), text), "");
    }
    std::vector<std::string> got = Check(dir.string());
    // Four problems for five files: each deep one is reported once, and scenes/build.json not at
    // all.
    ASSERT_EQ(got.size(), 4u);
    for (const char* name : {"data/items.json", "templates/Deep.json", "scenes/Deep.json", "ui/Deep.json"}) {
        bool found = false;
        for (const std::string& p : got)
            found |= p.find(name) != std::string::npos &&
                     p.find("nested deeper than 200 levels") != std::string::npos;
        EXPECT_TRUE(found) << name;
    }
    fs::remove_all(dir);
}

// Opening a pipe that nobody writes to blocks, and reading /dev/zero does not end, so the kind of
// file must be looked at before its content. If that goes wrong for a file, this test hangs
// instead of failing.
TEST(ContentCheck, APipeOrADeviceInPlaceOfAnyContentFileIsRefusedAtOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(KESTROW_BINARY_DIR) / "content_check_pipes" / std::to_string(::getpid());
    const std::pair<const char*, std::string> files[] = {
        {"data/items.json", R"([{"kind": "item", "id": "x", "title": "X", "titlech": "X"}])"},
        {"data/actions/acts.json",
         R"([{"kind": "action", "name": "Look", "title": "Look", "titlech": "看"}])"},
        {"templates/T.json", R"({"name": "T"})"},
        {"scenes/build.json", R"({"scenes": ["S"]})"},
        {"scenes/S.json", R"({"objects": [{"name": "A"}]})"},
        {"ui/P.json", R"({"name": "P"})"},
        {"text/t.json", R"({"k": {"en": "K", "zh": "钥"}})"},
    };
    // Replaces one file at a time, once by each kind: seven files and two kinds make fourteen
    // rounds. The trace names the round in a failure.
    for (const auto& [target, unused] : files)
        for (const char* kind : {"pipe", "zero"}) {
            SCOPED_TRACE(std::string(target) + " as " + kind);
            // Starts each round from a fresh tree, so that the file replaced in the round before
            // is an ordinary one again. Removing a symbolic link leaves the device it points to
            // alone.
            fs::remove_all(dir);
            for (auto& [name, text] : files) {
                fs::create_directories((dir / name).parent_path());
                ASSERT_EQ(engine::files::WriteAtomic((dir / name).string(), text), "");
            }
            // The ordinary file has to go first, as neither a pipe nor a link can be made under a
            // name that is taken.
            fs::remove(dir / target);
            if (std::string(kind) == "pipe")
                ASSERT_EQ(::mkfifo((dir / target).c_str(), 0600), 0);
            else
                fs::create_symlink("/dev/zero", dir / target);
            // Other problems may be reported as well, for instance because the replaced file's
            // content is now missing; it is enough that one of them names the file and says what
            // is wrong with it.
            bool named = false;
            std::vector<std::string> got = Check(dir.string());
            for (const std::string& p : got)
                named |=
                    p.find(target) != std::string::npos && p.find("not a regular file") != std::string::npos;
            EXPECT_TRUE(named) << testing::PrintToString(got);
        }
    fs::remove_all(dir);
}
