/*
 * Tests the content tool's "uids" command by running the built program on a private copy of the
 * content folder. SetUp makes the copy, a test may damage the island scene through Uid and
 * WriteScene, and Run starts the tool and returns its exit code and text. The tests cover content
 * that needs no change, ids that are lacking and get filled, and conflicts that must stop the
 * write. The scene is handled as ordered JSON, so its keys keep their order when it is written
 * back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/Files.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A copy of the shipped content folder per test, and the tool run on it.
class ContentUids : public testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep tests that run at the same time out of each other's
        // folder.
        dir_ = fs::path(KESTROW_BINARY_DIR) / "content_uids" /
               (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(fs::path(KESTROW_SOURCE_DIR) / "content", dir_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(std::string* output = nullptr) {
        // Error output is merged into the same pipe, so the message checks see both streams; the
        // quotes let the path hold spaces.
        std::string cmd = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-content/kestrow-content uids '" +
                          dir_.string() + "' 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p)) out += buf;
        int status = p ? ::pclose(p) : -1;
        if (output) *output = out;
        // A tool that could not be started or was ended by a signal gives -1, which matches
        // neither the 0 nor the 1 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Scene() const { return *engine::files::ReadAll((dir_ / "scenes/Island.json").string()); }
    void WriteScene(const Json& j) {
        // An empty string from WriteAtomic means success. The one-space indent and final newline
        // are the layout that the fill test later compares against.
        ASSERT_EQ(engine::files::WriteAtomic((dir_ / "scenes/Island.json").string(), j.dump(1) + "\n"), "");
    }
    // The UniqueID component of top-level object i.
    static Json& Uid(Json& scene, size_t i) {
        for (Json& c : scene["objects"][i]["components"])
            if (c["type"] == "UniqueID") return c;
        // Throwing ends the test with a clear message if an object was picked wrongly. The
        // reference returned above points into the scene, so edits through it reach the file on
        // the next WriteScene.
        throw std::runtime_error("no UniqueID on object " + std::to_string(i));
    }
    // Maps object index to id, leaving out objects without a UniqueID. A component that lacks the
    // field gives an empty string, so it still counts as an entry.
    static std::map<size_t, std::string> Ids(const Json& scene) {
        std::map<size_t, std::string> out;
        for (size_t i = 0; i < scene["objects"].size(); ++i)
            for (const Json& c : scene["objects"][i].value("components", Json::array()))
                if (c["type"] == "UniqueID") out[i] = c.value("unique_id", "");
        return out;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(ContentUids, TheShippedIslandIsLeftAsItIs) {
    // Holds the raw bytes, so rewriting a file with the same data in another layout fails too.
    std::map<std::string, std::string> before;
    for (auto& e : fs::recursive_directory_iterator(dir_))
        if (e.is_regular_file()) before[e.path().string()] = *engine::files::ReadAll(e.path().string());
    std::string out;
    ASSERT_EQ(Run(&out), 0) << out;
    for (auto& [path, bytes] : before) EXPECT_EQ(*engine::files::ReadAll(path), bytes) << path << " changed";
}

TEST_F(ContentUids, FillsExactlyTheObjectsThatLackOne) {
    Json scene = Json::parse(Scene());
    auto ids = Ids(scene);
    // Guards the fixed picks below, which reach index 40 and need a birch after it.
    ASSERT_GT(ids.size(), 100u);
    // Three ways to lack one: an emptied id, a UniqueID without the field, a selectable without UniqueID.
    std::vector<size_t> picked;
    for (auto& [i, id] : ids) picked.push_back(i);
    size_t a = picked[3], b = picked[40], c = 0;
    // Searching past b keeps the third object distinct from the other two. Since its index is then
    // above 0, 0 can stand for not found.
    for (size_t i : picked)
        if (i > b && scene["objects"][i].value("template", "") == "World/tree_birch") {
            c = i;
            break;
        }
    ASSERT_NE(c, 0u);
    Uid(scene, a)["unique_id"] = "";
    Uid(scene, b).erase("unique_id");
    ASSERT_EQ(scene["objects"][c]["template"], "World/tree_birch") << "a selectable template";
    auto& comps = scene["objects"][c]["components"];
    for (size_t k = 0; k < comps.size(); ++k)
        if (comps[k]["type"] == "UniqueID") comps.erase(k--);
    WriteScene(scene);

    std::string out;
    ASSERT_EQ(Run(&out), 0) << out;
    EXPECT_NE(out.find("3 new uids"), std::string::npos) << out;
    Json after = Json::parse(Scene());
    auto now = Ids(after);
    // Equal sizes show that the object stripped of its UniqueID got one back, and that the total
    // did not grow.
    ASSERT_EQ(now.size(), ids.size());
    std::set<std::string> distinct;
    for (auto& [i, id] : now) {
        distinct.insert(id);
        if (i == a || i == b || i == c) {
            EXPECT_GE(id.size(), 11u) << i;
            // ids was taken before the damage, so this compares with the id the object had at
            // first.
            EXPECT_NE(id, ids[i]) << i;
        } else {
            EXPECT_EQ(id, ids[i]) << "object " << i << " was re-keyed";
        }
    }
    EXPECT_EQ(distinct.size(), now.size()) << "every uid is unique";
    // The player and the interface have nothing saved under a scene uid.
    for (const Json& o : after["objects"]) {
        if (o.value("template", "") != "Player/Player" && o.value("template", "") != "UI/Gameplay") continue;
        EXPECT_FALSE(o.contains("uid")) << o.dump();
        for (const Json& comp : o.value("components", Json::array())) EXPECT_NE(comp["type"], "UniqueID");
    }
    // A second run finds nothing to do.
    ASSERT_EQ(Run(&out), 0) << out;
    // An exact text match shows that the second run neither re-keyed nor reformatted the scene.
    EXPECT_EQ(Scene(), after.dump(1) + "\n");
}

// Puts two conflicts and one fillable gap into the same scene: b repeats the id of a, c has a
// "uid" that disagrees with its component, and d is emptied. Both conflicts must be reported in
// one run, and the gap must stay.
TEST_F(ContentUids, RepeatedOrDisagreeingIdsAreRefusedAndNothingIsWritten) {
    Json scene = Json::parse(Scene());
    auto ids = Ids(scene);
    std::vector<size_t> picked;
    for (auto& [i, id] : ids) picked.push_back(i);
    size_t a = picked[5], b = picked[60], c = picked[70], d = picked[80];
    Uid(scene, b)["unique_id"] = ids[a];
    scene["objects"][c]["uid"] = "notTheSameId1";
    Uid(scene, d)["unique_id"] = "";
    WriteScene(scene);
    const std::string before = Scene();

    std::string out;
    EXPECT_EQ(Run(&out), 1);
    // Builds the place text the tool is expected to print, from the object's index and template.
    auto where = [&](size_t i) {
        return "scenes/Island.json: objects[" + std::to_string(i) + "] (" +
               scene["objects"][i]["template"].get<std::string>() + ")";
    };
    // The order matters here: the object with the lower index is named first, and a comes before b
    // in the scene.
    EXPECT_NE(out.find("uid \"" + ids[a] + "\" is used twice: " + where(a) + " and " + where(b)),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(where(c) + ": \"uid\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"uid\" \"notTheSameId1\" and UniqueID.unique_id \"" + ids[c] + "\" differ"),
              std::string::npos)
        << out;
    // d alone would have been filled, as the test above shows, so an unchanged file proves that a
    // conflict holds back the whole write.
    EXPECT_EQ(Scene(), before) << "the empty id of object " << d << " is not filled either";
}
