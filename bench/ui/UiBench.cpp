// Interface costs per frame: a full screen of widgets (layout, hit test, events, draw list)
// next to the same frame without an interface, and Chinese text on its first and later draws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiFont.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTextLayout.h"

using namespace engine;

namespace {

// 200 characters of Chinese with a little Latin and punctuation, as a privacy text has.
const std::string kParagraph =
    "欢迎来到岛屿。我们非常重视您的隐私和个人信息保护。在您使用本游戏之前，请仔细阅读并理解本隐私政策的全部内"
    "容。"
    "本游戏可能会收集设备型号、系统版本、语言设置等信息，用于改善游戏体验和修复问题。我们不会出售您的个人信息"
    "，"
    "也不会在未经您同意的情况下与第三方分享。您可以随时在设置中撤回同意。如有任何疑问，请通过邮件联系我们：第"
    "3天。"
    "感谢您的信任与支持，祝您游戏愉快！Version 1.0，更新于二〇二六年。";

// Image and Text each add one here, while a bare Rect does not. BuildHud zeroes it first, so after
// one build it holds the 300 graphics of a single screen.
int g_widgets = 0;

// Makes a child of parent with a UiRect. Image and Text build on this and then reach the new
// object through GetObject, so the rect is there before the graphic is added.
UiRect* Rect(Object* parent, const char* name, Vec2 pos, Vec2 size) {
    Object* o = Object::Create(name, &parent->GetTransform());
    auto* r = o->AddComponent<UiRect>();
    r->anchored_position = pos;
    r->size_delta = size;
    return r;
}
// A null sprite leaves the image without one. The "Panel" sprite switches the type to Sliced;
// callers that want Filled set it on the returned image afterwards.
UiImage* Image(Object* parent, const char* name, Vec2 pos, Vec2 size, const char* sprite) {
    auto* img = Rect(parent, name, pos, size)->GetObject()->AddComponent<UiImage>();
    if (sprite) img->SetSprite(sprite);
    // The std::string makes this compare characters; comparing the two char pointers would compare
    // addresses.
    if (sprite && std::string(sprite) == "Panel") img->type = UiImageType::Sliced;
    g_widgets++;
    return img;
}
UiText* Text(Object* parent, const char* name, Vec2 pos, Vec2 size, const std::string& s, float font) {
    auto* t = Rect(parent, name, pos, size)->GetObject()->AddComponent<UiText>();
    t->text = s;
    t->font_size = font;
    g_widgets++;
    return t;
}

// An inventory of 8 x 7 slots (frame, icon, count, durability bar), a hot bar of nine, six
// attribute bars with labels, a row of ten buttons and a clock: 300 graphics.
void BuildHud() {
    // The library may call a benchmark function several times while it settles on an iteration
    // count, and each call builds the screen again. Without this the count would add up over those
    // calls.
    g_widgets = 0;
    Object* co = Object::Create("Hud");
    auto* canvas = co->AddComponent<UiCanvas>();
    canvas->mode = UiRenderMode::ScreenCamera;
    canvas->reference_resolution = {1280, 720};
    Object* inv = Image(co, "Inventory", {0, -40}, {720, 560}, "Panel")->GetObject();
    for (int i = 0; i < 56; ++i) {
        // Integer division and remainder give row and column: slot 0 sits at (-300, 240), and slot
        // 55 in column 7, row 6 at (302, -216).
        const Vec2 p(-300 + (i % 8) * 86, 240 - (i / 8) * 76);
        UiImage* slot = Image(inv, "Slot", p, {80, 80}, "Panel");
        slot->GetObject()->AddComponent<UiButton>();
        Image(slot->GetObject(), "Icon", {0, 4}, {56, 56}, "Circle");
        // Evaluated as (i * 7) % 99, which gives 56 different counts of one or two digits: slot 15
        // shows 105 % 99 = 6.
        Text(slot->GetObject(), "Count", {18, -26}, {40, 24}, std::to_string(i * 7 % 99), 16);
        UiImage* dura = Image(slot->GetObject(), "Durability", {0, -36}, {70, 6}, "White");
        dura->type = UiImageType::Filled;
        // Runs from 0.30 in the first slot to 0.85 in the last, so no two durability bars have the
        // same fill.
        dura->fill_amount = 0.3f + 0.01f * static_cast<float>(i);
    }
    for (int i = 0; i < 9; ++i) {
        UiImage* slot = Image(co, "Hot", {-360 + i * 90.0f, 320}, {80, 60}, "Panel");
        slot->GetObject()->AddComponent<UiButton>();
        Image(slot->GetObject(), "Icon", {0, 0}, {48, 48}, "Circle");
        Text(slot->GetObject(), "Count", {18, -18}, {40, 20}, std::to_string(i + 1), 14);
    }
    // The loop below indexes this with a fixed bound of 6, so the two must change together.
    const char* names[] = {"生命 Health",    "饥饿 Hunger", "口渴 Thirst",
                           "快乐 Happiness", "体温 Heat",   "经验 XP"};
    for (int i = 0; i < 6; ++i) {
        // The bars stack downwards in steps of 36, from y = 300 to y = 120.
        Object* bar = Image(co, "Bar", {-520, 300 - i * 36.0f}, {200, 24}, "Panel")->GetObject();
        UiImage* fill = Image(bar, "Fill", {0, 0}, {190, 16}, "White");
        fill->type = UiImageType::Filled;
        fill->fill_amount = 0.5f;
        Text(bar, "Label", {0, 0}, {190, 22}, names[i], 14);
        Text(bar, "Value", {120, 0}, {60, 22}, "50/100", 14);
    }
    for (int i = 0; i < 10; ++i) {
        UiImage* b = Image(co, "Button", {-450 + i * 100.0f, -320}, {90, 44}, "Panel");
        b->GetObject()->AddComponent<UiButton>();
        Text(b->GetObject(), "Label", {0, 0}, {90, 40}, "按钮 " + std::to_string(i), 16);
    }
    UiImage* clock = Image(co, "Clock", {560, 280}, {80, 80}, "Ring");
    clock->type = UiImageType::Filled;
    clock->fill_method = UiFillMethod::Radial360;
    clock->fill_amount = 0.4f;
    Text(clock->GetObject(), "Day", {0, -56}, {120, 24}, "第 3 天", 16);
    Text(co, "Gold", {560, 200}, {120, 24}, "金币 1234", 16);
    Text(co, "Build", {560, 170}, {160, 24}, "Build 0.1.0", 12);
}

// Gives each benchmark that uses the world the same empty start. The pointer source is set last,
// after the interface system has been reset and installed, so that the reset comes before it.
void Reset() {
    World::ResetForTests();
    UiSystem& ui = UiSystem::Get();
    ui.Reset();
    ui.SetScreenSize({1280, 720});
    ui.Install();
    // The pointer sweeps over the inventory so enter/exit and hit tests do real work.
    static int frame = 0;
    // The lambda needs no capture because frame is static. The counter therefore runs on across
    // calls of Reset instead of starting the sweep again.
    ui.SetPointerSource([] {
        UiPointerInput in;
        frame++;
        // x stays within 340 to 939 and y within 150 to 569. Frame 20 gives 740 % 600 = 140 and
        // 1060 % 420 = 220, so the pointer is at (480, 370).
        in.position = Vec2(340 + (frame * 37) % 600, 150 + (frame * 53) % 420);
        // Held for three frames in every twenty, so presses and releases are part of the measured
        // work.
        in.down[0] = frame % 20 < 3;
        return in;
    });
}

// Filled by BM_Frame_Ui300 and printed by UiReporter::Finalize. The values stay zero when a filter
// leaves that benchmark out.
struct Figures {
    int widgets = 0;
    size_t vertices = 0, batches = 0;
    double first_ms = 0;
} g_fig;

}  // namespace

// The baseline for BM_Frame_Ui300. The interface system and pointer source are set up here too,
// but there is no canvas, so the difference between the two is the cost of the widgets.
static void BM_Frame_NoUi(benchmark::State& state) {
    Reset();
    // One frame before the loop keeps first-frame work out of the timing.
    World::RunFrame(1 / 60.0f);
    for (auto _ : state) World::RunFrame(1 / 60.0f);
    World::ResetForTests();
}
BENCHMARK(BM_Frame_NoUi)->Unit(benchmark::kMicrosecond);

static void BM_Frame_Ui300(benchmark::State& state) {
    Reset();
    BuildHud();
    World::RunFrame(1 / 60.0f);
    UiSystem::Get().BuildDrawList();  // glyphs of every label rasterised before timing
    // The world's frame runs the pointer events and, in its render phase, the draw list.
    for (auto _ : state) World::RunFrame(1 / 60.0f);
    // Copied before the world is reset, while the draw list still belongs to the full screen.
    g_fig.widgets = g_widgets;
    g_fig.vertices = UiSystem::Get().DrawList().vertices.size();
    g_fig.batches = UiSystem::Get().DrawList().batches.size();
    World::ResetForTests();
}
BENCHMARK(BM_Frame_Ui300)->Unit(benchmark::kMicrosecond);

// The same frame with the scene's own dispatch left out: layout, hit test, events, draw list.
static void BM_UiOnly300(benchmark::State& state) {
    Reset();
    BuildHud();
    UiSystem& ui = UiSystem::Get();
    ui.BuildDrawList();
    // A local counter, so the sweep starts at frame 1 on each call. The positions follow the same
    // formula as the source in Reset.
    int frame = 0;
    for (auto _ : state) {
        UiPointerInput in;
        frame++;
        in.position = Vec2(340 + (frame * 37) % 600, 150 + (frame * 53) % 420);
        ui.ProcessPointer(in);
        benchmark::DoNotOptimize(ui.BuildDrawList().vertices.data());
    }
    World::ResetForTests();
}
BENCHMARK(BM_UiOnly300)->Unit(benchmark::kMicrosecond);

// First layout of the paragraph on a font whose atlas is empty: every glyph is rasterised.
static void BM_ChineseParagraph_First(benchmark::State& state) {
    for (auto _ : state) {
        // Finding the font and constructing the layout are left out of the time; only Build and
        // the access to its result are measured.
        state.PauseTiming();
        auto font = UiFont::Find("WenQuanYi Micro Hei:lang=zh-cn");
        UiTextLayout layout;
        state.ResumeTiming();
        layout.Build(*font, kParagraph, UiTextStyle{22}, {600, 800}, 1);
        benchmark::DoNotOptimize(layout.Glyphs().data());
        state.PauseTiming();
        font.reset();
        state.ResumeTiming();
    }
}
// The library chooses iteration counts from the timed part alone, so untimed setup could stretch
// the run a great deal. A fixed 20 bounds it.
BENCHMARK(BM_ChineseParagraph_First)->Iterations(20)->Unit(benchmark::kMillisecond);

// Later frames: the paragraph on a canvas, drawn again with its glyphs in the atlas.
static void BM_ChineseParagraph_Later(benchmark::State& state) {
    Reset();
    Object* co = Object::Create("Canvas");
    co->AddComponent<UiCanvas>()->mode = UiRenderMode::Overlay;
    // Same text, size 22 and 600 x 800 box as the first-draw benchmark, so that Finalize can
    // divide one time by the other.
    Text(co, "Body", {0, 0}, {600, 800}, kParagraph, 22);
    UiSystem& ui = UiSystem::Get();
    ui.BuildDrawList();
    for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList().vertices.data());
    World::ResetForTests();
}
BENCHMARK(BM_ChineseParagraph_Later)->Unit(benchmark::kMicrosecond);

namespace {
// Keeps the normal console output and also stores each time in milliseconds, so the closing
// summary can compare benchmarks with each other.
class UiReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            double t = r.GetAdjustedRealTime();  // in the run's unit
            // Millisecond runs need no conversion; 250 microseconds become 0.25.
            if (r.time_unit == benchmark::kMicrosecond) t /= 1000;
            if (r.time_unit == benchmark::kNanosecond) t /= 1e6;
            // function_name leaves out suffixes such as the iteration count, so the lookups in
            // Finalize match. A later run of the same function replaces the earlier value.
            ms_[r.run_name.function_name] = t;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Indexing the map inserts 0 for a benchmark that did not run, so a filtered run still
        // prints its summary, with zeros.
        const double no_ui = ms_["BM_Frame_NoUi"], with_ui = ms_["BM_Frame_Ui300"],
                     only = ms_["BM_UiOnly300"];
        const double first = ms_["BM_ChineseParagraph_First"], later = ms_["BM_ChineseParagraph_Later"];
        std::printf("\n%d widgets, %zu vertices in %zu batches\n", g_fig.widgets, g_fig.vertices,
                    g_fig.batches);
        // With 0.75 ms against 0.25 ms, the interface adds 0.5 ms, which prints as 1.00x the
        // budget.
        std::printf(
            "frame with interface %.4f ms, without %.4f ms: interface adds %.4f ms = %.2fx the 0.5 ms "
            "budget\n",
            with_ui, no_ui, with_ui - no_ui, (with_ui - no_ui) / 0.5);
        std::printf(
            "interface alone (layout + hit test + events + draw list) %.4f ms = %.2fx the 0.5 ms budget\n",
            only, only / 0.5);
        std::printf(
            "200-character Chinese paragraph: first draw %.3f ms, later frames %.4f ms = %.2fx the 0.05 ms "
            "budget (%.0fx faster than the first)\n",
            first, later, later / 0.05, later > 0 ? first / later : 0.0);
    }

private:
    std::map<std::string, double> ms_;
};
}  // namespace

// Written out instead of using the library's main macro so that UiReporter can be passed in.
// Initialize has to come first, as it reads the command-line flags that select benchmarks.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    UiReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
