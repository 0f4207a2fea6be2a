// The game executable: parses the command line, opens the data folder and content, and runs.
#include <cstdio>
#include <cstdlib>

#include "AppArgs.h"
#include "DesktopRun.h"
#include "Version.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformHost.h"
#include "engine/platform/WindowKeeper.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UiHost.h"
#include "kestrow/bridge/DesktopHost.h"
#include "kestrow/bridge/VideoOverlay.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/meta/ScreenOptions.h"

namespace {
// Objects go while the engine, the physics world and the registries they live in still exist,
// not among the exit-time statics: on every way out of main, also an early one.
struct WorldTeardown {
    WorldTeardown() = default;
    // Copying is deleted so that one object in main stands for one DestroyAll; a copy would run it
    // again.
    WorldTeardown(const WorldTeardown&) = delete;
    WorldTeardown& operator=(const WorldTeardown&) = delete;
    ~WorldTeardown() { engine::World::DestroyAll(true); }
};
}  // namespace

int main(int argc, char** argv) {
    AppArgs args = AppArgs::Parse(argc, argv);
    // Help is tested before version, and version before the error, so when several are set the
    // first one wins: help next to a parse error still prints the usage on stdout and returns 0.
    if (args.help) {
        std::fputs(AppArgs::Usage(), stdout);
        return 0;
    }
    if (args.version) {
        std::printf("%s\n", KestrowVersionLine().c_str());
        return 0;
    }
    // Exit status 2 stands for a command line or display the game cannot start with; 1 stands for
    // a failed data folder, scene or screenshot.
    if (!args.error.empty()) {
        std::fprintf(stderr, "kestrow: %s\n%s", args.error.c_str(), AppArgs::Usage());
        return 2;
    }
    const auto& cfg = args.engine;
    // Either variable is enough, and one that is set but empty still counts, since only a null
    // from getenv fails the test. The check comes before MakeDirs, so a refused run creates no
    // data folder.
    if (!cfg.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "kestrow: no display to open a window on; run with --headless to play without one\n");
        return 2;
    }
    if (!engine::files::MakeDirs(cfg.data_dir)) {
        std::fprintf(stderr, "kestrow: cannot create the data folder %s\n", cfg.data_dir.c_str());
        return 1;
    }
    // The returns above happen before the log is opened, so their messages go to stderr alone.
    // From here on an earlier crash is known, which the toast further down relies on.
    DesktopRun::Start(KestrowVersionLine());
    engine::Log::Info("content from " + cfg.content_dir + ", data in " + cfg.data_dir);
    // Each return below this line runs the destructor; the ones above leave without it. Keep it
    // ahead of any step that can create objects.
    WorldTeardown teardown;
    // Tests whether a seed was given, not its value, so a seed of 0 is used too. It has to come
    // before the scene loads, or random draws made while loading would not follow it.
    if (args.seed) engine::Random::InitState(*args.seed);
    engine::Settings::Open(cfg.data_dir + "/settings.json");
    engine::WindowKeeper::SetDataDir(cfg.data_dir);
    // Scene files name catalog records by id, so the catalog is read before any scene is built.
    Kestrow::GameSetup::Configure(cfg.content_dir, cfg.data_dir);
    Kestrow::TheData::LoadAll("");

    std::unique_ptr<engine::Platform> platform;
    if (cfg.headless) {
        // A headless platform is given the fixed time step; a windowed one gets the frame cap,
        // stored window options and vsync instead.
        platform = engine::Platform::CreateHeadless(cfg.fixed_dt);
    } else {
        engine::PlatformOptions options;
        options.max_fps = cfg.max_fps;
        engine::WindowKeeper::ApplyStored(options);
        // Set after ApplyStored, so the value from ScreenOptions is the one the window is created
        // with.
        options.vsync = ScreenOptions::Vsync();
        std::string error;
        platform = engine::Platform::CreateWindowed(options, &error);
        if (!platform) {
            std::fprintf(stderr,
                         "kestrow: cannot open a window (%s); run with --headless to play without one\n",
                         error.c_str());
            return 2;
        }
    }
    // The picture is taken from the renderer once the run is over, so the pair is refused here
    // instead of after a whole headless run.
    if (!args.screenshot.empty() && cfg.headless) {
        std::fprintf(stderr, "kestrow: --screenshot needs a window; it cannot be used with --headless\n");
        return 2;
    }
    auto host = std::make_unique<engine::PlatformHost>(std::move(platform));
    // The unique_ptr is moved into the engine below and is empty afterwards. This plain pointer
    // owns nothing; main uses it for the locales and the screenshot, so the engine must keep the
    // host until main is done.
    engine::PlatformHost* platform_host = host.get();
    engine::Engine& eng = engine::Engine::Get();
    eng.Configure(cfg, std::move(host));
    engine::UiHost::Install();
    engine::WindowKeeper::Install();
    // What the command line asked for holds over the stored frame cap.
    ScreenOptions::Apply(cfg.max_fps > 0);
    LanguageTexts::Load(cfg.content_dir + "/text");
    LanguageManager::Configure(args.lang, platform_host->GetPlatform().PreferredLocales());
    LanguageManager::Ensure();
    // Headless runs answer nothing by themselves: scripts speak as the host through the console.
    DesktopHost::Install(cfg.data_dir, cfg.headless);
    if (!cfg.headless)
        engine::WindowKeeper::SetNotice([](const std::string& path) {
            // The text is looked up each time the notice fires, not when it is installed.
            VideoOverlay::Toast(LanguageTexts::Get("desktop.screenshot_saved") + " " + path);
        });

    std::string first = cfg.scene;
    // A scene named on the command line wins; otherwise the first entry of the build list is used.
    // With neither, `first` stays empty, LoadSceneNow is not called and the message below shows
    // empty quotes.
    if (first.empty() && !engine::SceneManager::BuildList().empty())
        first = engine::SceneManager::BuildList()[0];
    if (first.empty() || !engine::SceneManager::LoadSceneNow(first)) {
        std::fprintf(stderr, "kestrow: cannot load the scene \"%s\" from %s/scenes\n", first.c_str(),
                     cfg.content_dir.c_str());
        return 1;  // the teardown still runs first
    }
    if (!cfg.headless && !DesktopRun::EarlierCrash().empty())
        VideoOverlay::Toast(LanguageTexts::Get("desktop.last_run_crashed") + " " +
                            DesktopRun::EarlierCrash());
    // Blocks until the game ends. Its result becomes the exit status, and the window state,
    // settings and screenshot are written only after it.
    int rc = eng.Run();
    engine::WindowKeeper::StoreNow();
    engine::Settings::Save();
    if (!args.screenshot.empty()) {
        std::string error;
        if (!platform_host->GetPlatform().GetRenderer().SaveScreenshot(args.screenshot, &error)) {
            std::fprintf(stderr, "kestrow: screenshot not written: %s\n", error.c_str());
            // A failed screenshot turns a 0 into 1 but keeps an earlier failure: a run that
            // returned 3 still exits with 3.
            rc = rc ? rc : 1;
        }
    }
    return rc;
}
