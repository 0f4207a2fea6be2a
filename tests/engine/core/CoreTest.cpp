/*
 * Checks the engine's core pieces: random numbers, rotations, events, weak references, routines,
 * file reading and settings. Time, the routine scheduler, the log and the settings are shared by
 * the whole process, so the tests that use them reset or reopen them first. The file tests work in
 * temporary folders named by process id, which keeps parallel runs apart, and remove them at the
 * end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

using namespace engine;

// Integer ranges leave out their upper bound, while float ranges may return it; hence the strict
// test for one and not for the other.
TEST(Random, SameSeedSameSequenceAndRangesKeepTheirBounds) {
    Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 10));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], Random::Range(0, 10));
    bool saw_min = false;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        // With four possible values, 10000 draws without a single 3 would mean the lower bound is
        // left out.
        saw_min |= v == 3;
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(saw_min);
    // An empty range gives back its bound instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Math, EulerAppliesZThenXThenYInALeftHandedWorld) {
    // A quarter turn about y points forward to the right.
    Vec3 v = math::Euler(0, 90, 0) * math::kForward;
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    // Pitch down 90 degrees points forward at the ground.
    v = math::Euler(90, 0, 0) * math::kForward;
    EXPECT_NEAR(v.y, -1, 1e-5);
    // The round trip holds because the pitch is inside 90 degrees either way; beyond that, other
    // angles describe the same rotation. The 200 must come back as 200, not as -160.
    Vec3 angles{30, 200, 10};
    Vec3 back = math::EulerAngles(math::Euler(angles));
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
    EXPECT_NEAR(back.z, 10, 1e-3);
}

TEST(Math, LookRotationRotateTowardsAndHalfToEvenRounding) {
    Quat q = math::LookRotation(Vec3(1, 0, 0));
    Vec3 f = q * math::kForward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    Vec3 up = q * math::kUp;
    EXPECT_NEAR(up.y, 1, 1e-5);
    Quat from = math::kIdentity, to = math::Euler(0, 90, 0);
    // 30 of the 90 degrees are covered, and a step of 500 stops at the target instead of turning
    // past it.
    Quat step = math::RotateTowards(from, to, 30);
    EXPECT_NEAR(math::Angle(from, step), 30, 1e-3);
    EXPECT_NEAR(math::Angle(math::RotateTowards(from, to, 500), to), 0, 1e-3);
    // A half goes to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(math::Round(2.5f), 2);
    EXPECT_EQ(math::Round(3.5f), 4);
    // A zero vector has no direction; it must stay zero and not become NaN through a division by
    // its length.
    EXPECT_EQ(math::Normalized(Vec3(0)), Vec3(0));
    // Positive from forward to right about up, the same sense as a positive yaw in Euler.
    EXPECT_NEAR(math::SignedAngle(math::kForward, math::kRight, math::kUp), 90, 1e-3);
}

TEST(Event, RemovalDuringRaiseTakesEffectAndAdditionsWaitForTheNextRaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference; the id is filled in by
    // the time the event is raised.
    Event<int>::Id second = 0;
    ev.Add([&](int) {
        calls.push_back("a");
        // On the second raise this id is already gone, so the test also covers removing a handler
        // twice.
        ev.Remove(second);
        ev.Add([&](int) { calls.push_back("late"); });
    });
    second = ev.Add([&](int) { calls.push_back("b"); });
    ev(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    ev(2);
    // The second raise runs the handler added during the first, and adds another that would wait
    // for a third.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

TEST(Event, SubscriberWithDeadOwnerIsSkipped) {
    Event<> ev;
    int called = 0;
    {
        struct Owner : Trackable {
        } owner;
        ev.Add(&owner, [&] { called++; });
        ev();
    }
    // The owner died with its scope, so the handler must not run again: the count stays at 1 and
    // the event ends up empty.
    ev();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(ev.Empty());
}

TEST(Ref, ReadsNullAfterItsTargetDies) {
    struct Thing : Trackable {
        int v = 7;
    };
    Ref<Thing> r;
    EXPECT_FALSE(r);
    {
        Thing t;
        r = &t;
        EXPECT_EQ(r->v, 7);
    }
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.IsDead());
    // If the slot's generation were not compared, the old reference would come alive again and
    // point to this unrelated object.
    Thing reuse;  // takes the freed slot with a new generation
    EXPECT_FALSE(r);
}

namespace {
// The count shows how far the routine has got: 1 before the wait, 2 after it, 3 a frame later. It
// writes through a pointer, so the integer must outlive the routine.
Routine CountUp(int* n, float wait) {
    (*n)++;
    co_await WaitSeconds(wait);
    (*n)++;
    co_await NextFrame();
    (*n)++;
}
}  // namespace

TEST(Routine, WaitsScaledTimeAndFreezesAtTimeScaleZero) {
    Time::Reset();
    RoutineScheduler::Clear();
    int n = 0;
    RoutineScheduler::Start(CountUp(&n, 0.5f), nullptr);
    EXPECT_EQ(n, 1);  // runs to its first wait at once
    Time::SetTimeScale(0);
    // Ten seconds of frames pass, but at time scale 0 none of it counts towards the half-second
    // wait.
    for (int i = 0; i < 100; ++i) {
        Time::BeginFrame(0.1f);
        RoutineScheduler::Tick();
    }
    EXPECT_EQ(n, 1);
    Time::SetTimeScale(1);
    // 0.3 seconds is short of the 0.5 wait; the second 0.3 makes 0.6 and lets the routine go on.
    Time::BeginFrame(0.3f);
    RoutineScheduler::Tick();
    EXPECT_EQ(n, 1);
    Time::BeginFrame(0.3f);
    RoutineScheduler::Tick();
    EXPECT_EQ(n, 2);
    Time::BeginFrame(0.01f);
    RoutineScheduler::Tick();
    EXPECT_EQ(n, 3);
    // A routine that has run to its end leaves the scheduler.
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
    Time::Reset();
}

TEST(Routine, StopsWithItsOwner) {
    Time::Reset();
    RoutineScheduler::Clear();
    int n = 0;
    {
        struct Owner : Trackable {
        } owner;
        RoutineScheduler::Start(CountUp(&n, 0.1f), &owner);
    }
    // 0.2 seconds is more than the 0.1 wait, so only the owner's death keeps the count at 1; the
    // scheduler also drops the routine.
    Time::BeginFrame(0.2f);
    RoutineScheduler::Tick();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// Only regular files within the cap are read. Each refusal has to come back promptly with an error
// that names both the file and the reason.
TEST(Files, ReadAllTakesRegularFilesUpToItsCapAndRefusesTheRestAtOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kestrow_read_all_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, which would make
    // mkfifo and the links fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.json");
    ASSERT_EQ(files::WriteAtomic((dir / "small.json").string(), "[1, 2]"), "");
    // One byte over the cap of 4096 passed to ReadAll below.
    ASSERT_EQ(files::WriteAtomic((dir / "big.json").string(), std::string(4097, ' ')), "");
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    // This device never ends. Links are judged by what they point to: this one is refused, while
    // the link to the small file reads.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    fs::create_symlink(dir / "small.json", dir / "link.json");
    struct Case {
        const char* name;
        const char* refused;  // a part of the error, or null when it reads
    } cases[] = {{"small.json", nullptr},
                 {"link.json", nullptr},
                 {"big.json", "larger than 4096 bytes"},
                 {"pipe.json", "not a regular file"},
                 {"zero.json", "not a regular file"},
                 {"folder.json", "not a regular file"},
                 {"missing.json", "cannot open"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto text = files::ReadAll((dir / c.name).string(), &error, 4096);
        if (!c.refused) {
            ASSERT_TRUE(text.has_value()) << error;
            EXPECT_EQ(*text, "[1, 2]");
        } else {
            EXPECT_FALSE(text.has_value());
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
            EXPECT_NE(error.find(c.name), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
}

TEST(Settings, RoundTripsTypesAndSetsADamagedFileAside) {
    auto dir = std::filesystem::temp_directory_path() / ("kestrow_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "settings.json").string();
    Settings::Open(path);
    Settings::SetInt("Brawns", 5);
    Settings::SetFloat("GameMusicValue", 0.5f);
    Settings::SetString("last_save_kestrow", "player");
    ASSERT_TRUE(Settings::Save());
    // Opening the same path again makes the checks below read what was saved to disk.
    Settings::Open(path);
    EXPECT_EQ(Settings::GetInt("Brawns"), 5);
    EXPECT_FLOAT_EQ(Settings::GetFloat("GameMusicValue"), 0.5f);
    EXPECT_EQ(Settings::GetString("last_save_kestrow"), "player");
    EXPECT_EQ(Settings::GetInt("last_save_kestrow", -1), -1);  // wrong type reads the default
    // Half-written JSON: opening it must start without the old keys, log the damage and keep the
    // bytes under another name.
    files::WriteAtomic(path, "{ not json");
    Log::Clear();
    Settings::Open(path);
    EXPECT_FALSE(Settings::HasKey("Brawns"));
    EXPECT_TRUE(Log::Contains("damaged"));
    EXPECT_TRUE(files::Exists(path + ".damaged"));
    Settings::Open("");
    std::filesystem::remove_all(dir);
}

// Only bytes that were read and do not parse are damage: a file that cannot be read keeps its
// name and its contents, and nothing is written over it while the game runs.
TEST(Settings, AFileThatCannotBeReadIsReportedAndLeftAlone) {
    auto dir =
        std::filesystem::temp_directory_path() / ("kestrow_settings_unread_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = (dir / "settings.json").string();
    struct Case {
        const char* what;
        std::function<bool()> make;  // false: this machine cannot make the case (root reads all)
    };
    const Case cases[] = {
        {"no read permission",
         [&] {
             files::WriteAtomic(path, R"({"last_save_kestrow": {"s": "farm"}})");
             std::filesystem::permissions(path, std::filesystem::perms::none);
             return ::access(path.c_str(), R_OK) != 0;
         }},
        {"a folder in its place",
         [&] {
             std::filesystem::create_directories(path + "/inside");
             return true;
         }},
    };
    // Each case starts from an empty folder, so the file of the first does not stand where the
    // second needs a directory.
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The permission case is skipped where the file stays readable, since it would then open
        // normally.
        if (!c.make()) continue;
        Log::Clear();
        Settings::Open(path);
        EXPECT_TRUE(Log::Contains("could not be read")) << c.what;
        EXPECT_FALSE(files::Exists(path + ".damaged")) << c.what;
        EXPECT_TRUE(files::Exists(path)) << c.what;
        // Gives Save something to write; it must refuse, or the unread contents would be lost.
        Settings::SetString("last_save_kestrow", "other");
        EXPECT_FALSE(Settings::Save()) << c.what;
        EXPECT_FALSE(Settings::LastError().empty()) << c.what;
        // Makes the file readable again so its contents can be compared.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        // Only the permission case leaves a file; its "farm" must have survived the attempt to
        // save "other".
        if (std::filesystem::is_regular_file(path)) {
            Settings::Open(path);
            EXPECT_EQ(Settings::GetString("last_save_kestrow"), "farm") << c.what;
        }
    }
    Settings::Open("");
    std::filesystem::remove_all(dir);
}

// The engine retries a failed flush every second: the error is worth one line until it changes.
TEST(Settings, AFailingFlushLogsItsErrorOnceUntilItChanges) {
    auto dir =
        std::filesystem::temp_directory_path() / ("kestrow_settings_fail_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = (dir / "settings.json").string();
    // Counts matching lines over the whole log, so the expected numbers below add up from step to
    // step.
    auto count = [] {
        int n = 0;
        for (const std::string& line : Log::Lines())
            n += line.find("Settings not saved") != std::string::npos;
        return n;
    };
    Settings::Open(path);
    Log::Clear();
    // Fails even for root: the temporary file's name is taken by a folder.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    // This relies on the temporary name being the path, ".tmp" and the process id; if the writer's
    // naming changes, this line has to follow.
    std::filesystem::create_directories(tmp);
    Settings::SetInt("a", 1);
    // Three failures with the same error leave one line in the log.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Settings::Save());
    EXPECT_EQ(count(), 1);
    // Another error is logged again, once.
    std::filesystem::remove(tmp);
    // The temporary name is free again, but a folder that is not empty now stands at the target,
    // so the error differs from the first.
    std::filesystem::create_directories(path + "/inside");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Settings::Save());
    EXPECT_EQ(count(), 2);
    // After a flush that worked, the same failure is news again.
    std::filesystem::remove_all(path);
    // The success has to clear the remembered error; without that the next failure would pass as a
    // repeat and the count would stay at 2.
    EXPECT_TRUE(Settings::Save());
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/inside");
    // A changed value gives Save something to write again after the flush that worked.
    Settings::SetInt("a", 2);
    EXPECT_FALSE(Settings::Save());
    EXPECT_EQ(count(), 3);
    Settings::Open("");
    std::filesystem::remove_all(dir);
}
