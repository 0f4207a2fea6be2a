// The game's sounds as a player hears them: the real game in a window plays through SDL's disk
// driver into a file, and each act must be heard within half a second of happening. Run under
// Xvfb. Music is turned down in the save first, so only the acts make sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {
constexpr long kBytesPerSecond = 44100 * 4;  // 16-bit stereo, as the mixer opens the device

// Where the disk driver has written to: the audio clock of the run.
long LookAudioWritten(const std::string& file) {
    std::error_code ec;
    auto n = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<long>(n / 4 * 4);
}

// The loudest sample between two points of the audio clock, given in seconds from at.
int LookAudioPeak(const std::string& file, long at, double from_s, double to_s) {
    // The driver writes as the mixer plays: wait until the window has been written.
    const long a = std::max(0L, at + static_cast<long>(from_s * kBytesPerSecond)) / 4 * 4;
    const long b = (at + static_cast<long>(to_s * kBytesPerSecond)) / 4 * 4;
    for (int i = 0; i < 100 && LookAudioWritten(file) < b; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(file, std::ios::binary);
    in.seekg(a);
    std::vector<int16_t> s(static_cast<size_t>(std::max(0L, b - a) / 2));
    in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
    s.resize(static_cast<size_t>(in.gcount() / 2));
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// The player's own inventory (a loaded save lists the storage chest first).
Json LookAudioBag(const Json& state) {
    for (const Json& inv : state["inventories"])
        if (inv["uid"] == "player_0") return inv["items"];
    return Json::array();
}

int CountOf(const Json& state, const std::string& item) {
    int n = 0;
    for (const Json& e : LookAudioBag(state))
        if (e["item_id"] == item) n += e["quantity"].get<int>();
    return n;
}
}  // namespace

TEST(LookAudio, PickupChopCraftBuildAndSaveAreEachHeardWithinHalfASecond) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string dir = GameProcess::TempDir("look_audio");
    {
        // A slot of the authored island with the music off.
        GameProcess setup({"--scene", "Island", "--seed", "3"}, dir);
        setup.Op({{"op", "step"}, {"frames", 30}});
        ASSERT_EQ(setup.Op({{"op", "save"}, {"slot", "s1"}})["ok"], true);
        ASSERT_EQ(setup.Wait(), 0);
    }
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    ASSERT_EQ(std::system((tool + " dump " + dir + "/s1.kestrow > " + dir + "/s1.json").c_str()), 0);
    Json save = Json::parse(std::ifstream(dir + "/s1.json"));
    save["music_volume"] = 0;
    std::ofstream(dir + "/s1.json") << save.dump();
    ASSERT_EQ(std::system((tool + " build " + dir + "/s1.json " + dir + "/s1.kestrow").c_str()), 0);

    const std::string audio = dir + "/audio.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
    GameProcess game({GameProcess::kWindow, "--scene", "Island", "--seed", "3", "--fixed-dt", "0.0166667"},
                     dir);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    auto op = [&](const Json& j) { return game.Op(j, 120); };
    auto state = [&] { return op({{"op", "state"}}); };
    // Steps a few frames at a time until done holds; the audio clock just before the frames
    // in which it came true.
    auto until = [&](const std::function<bool()>& done, int max_frames = 900) {
        for (int f = 0; f < max_frames; f += 3) {
            long at = LookAudioWritten(audio);
            op({{"op", "step"}, {"frames", 3}});
            if (done()) return at;
        }
        ADD_FAILURE() << "never happened";
        return LookAudioWritten(audio);
    };
    auto take = [&](std::vector<float> pos, const std::string& item) {
        const int want = CountOf(state(), item) + 1;
        const Json tap = op({{"op", "tap_world"}, {"pos", pos}});
        long at = until([&] { return CountOf(state(), item) >= want; });
        if (CountOf(state(), item) < want)
            ADD_FAILURE() << item << ": tapped " << tap.dump() << "; " << state().dump();
        op({{"op", "step"}, {"frames", 40}});
        return at;
    };
    // Heard: something loud within half a second after the act, in a run that is quiet a
    // moment before it.
    auto heard = [&](const char* what, long at) {
        const int before = LookAudioPeak(audio, at, -0.4, -0.1), after = LookAudioPeak(audio, at, -0.1, 0.5);
        EXPECT_GT(after, 3000) << what << ": nothing heard within half a second (before: " << before << ")";
        EXPECT_LT(before, after / 3) << what << ": the run was not quiet before it";
    };
    auto rest = [&] {
        op({{"op", "step"}, {"frames", 30}});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    op({{"op", "step"}, {"frames", 60}});
    ASSERT_EQ(state()["scene"], "Island");

    heard("pickup", take({2.4f, 2.1f, -50.8f}, "axe"));
    int axe = -1;
    for (const Json& e : LookAudioBag(state()))
        if (e["item_id"] == "axe") axe = e["slot"];
    ASSERT_GE(axe, 0);
    op({{"op", "act"}, {"inventory", "player_0"}, {"slot", axe}, {"action", "Equip"}});
    rest();
    const std::string tree = "PHyVs9l9569E";
    auto tree_hp = [&] {
        const Json found = op({{"op", "find"}, {"near", {3.8, 1.9, -42}}, {"range", 3}});
        for (const Json& o : found["objects"])
            if (o["uid"] == tree) return o["hp"].get<int>();
        return 0;
    };
    const int full = tree_hp();
    ASSERT_GT(full, 0) << op({{"op", "find"}, {"near", {3.8, 1.9, -42}}, {"range", 3}}).dump();
    op({{"op", "attack"}, {"uid", tree}});
    heard("chop", until([&] { return tree_hp() < full; }));
    op({{"op", "step"}, {"frames", 60}});
    op({{"op", "joystick"}, {"dir", {-0.3, -1}}, {"frames", 110}});  // back to the camp
    rest();

    take({-2.6f, 2.0f, -49.2f}, "branch");
    take({1.2f, 1.9f, -45.8f}, "fibre");
    rest();
    long at = LookAudioWritten(audio);
    ASSERT_EQ(op({{"op", "craft"}, {"id", "torch"}})["ok"], true);
    heard("craft", at);
    rest();

    take({2.8f, 2.0f, -47.2f}, "stone");
    take({1.5f, 2.0f, -48.2f}, "stone");
    take({-1.8f, 1.9f, -47.0f}, "wood");
    take({-0.4f, 1.9f, -46.4f}, "wood");
    rest();
    // The construction is built when the reply comes, after the walk to its spot.
    ASSERT_EQ(op({{"op", "craft"}, {"id", "campfire"}, {"pos", {-2, 2, -44}}})["ok"], true);
    heard("build", LookAudioWritten(audio));
    op({{"op", "step"}, {"frames", 90}});
    rest();

    at = LookAudioWritten(audio);
    ASSERT_EQ(op({{"op", "save"}, {"slot", "s1"}})["ok"], true);
    heard("save", at);
    op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
