/*
 * Checks panels written as JSON files, from loading them to pressing their buttons. A test writes
 * a file into a temporary directory, UiPanels turns it into objects under a canvas, and pointer
 * presses run the methods the file names. For that, the component must be registered and its
 * methods added to UiMethods before a panel is opened. The panel root, the language, the scenes
 * and the templates are shared state, so they are put back after use.
 */
#include <filesystem>
#include <fstream>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

// A game-side panel: a component on the template's root, with methods buttons call.
struct TestShop : Component {
    // Filled from a path in the panel file, looked up from the panel's root.
    Ref<Object> label;
    std::vector<std::string> bought;
    int count = 0;
    void Buy(const std::string& what) { bought.push_back(what); }
    void Add(int n) { count += n; }
    // Lists the label alone, so the other two members are not fields a panel file can set.
    static void Reflect(TypeBuilder& t) { t.Field("label", &TestShop::label); }
};
KESTROW_REGISTER_COMPONENT(TestShop);
// Runs once during static initialisation, before any test. Only methods added here can be named by
// a button, and the "Steal" case below relies on that.
const bool kShopMethods = [] {
    UiMethods::Add<TestShop>("TestShop", "Buy", &TestShop::Buy);
    UiMethods::Add<TestShop>("TestShop", "Add", &TestShop::Add);
    return true;
}();

// Points the panel root at a directory of its own and offers a canvas to open panels under. The
// canvas pointer is valid until the scene is replaced.
struct UiPanelTest : UiFixture {
    std::filesystem::path dir;
    UiCanvas* canvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("kestrow_ui_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        UiPanels::SetRoot(dir.string());
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        // Back to the default, because the root is not part of what the base fixture resets.
        UiPanels::SetRoot("content/ui");
        UiFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Open reads it.
        std::ofstream(dir / (name + ".json")) << text;
    }
    // Gives null when the panel is refused, with the reason in the log.
    Object* Open(const std::string& name) {
        return UiPanels::Instantiate("UI/" + name, &canvas->GetObject()->GetTransform());
    }
};

// Apple has two calls, one without a target and one with ".", and both end at the TestShop on the
// root. On screen, Apple is centred on (300, 300) and Pear on (500, 300).
constexpr const char* kShop = R"({
  "name": "Shop",
  "components": [{"type": "UiRect", "anchors": "stretch"}, {"type": "TestShop", "label": "Body/Label"}],
  "children": [
    {"name": "Body", "children": [
      {"name": "Label", "components": [{"type": "UiText", "text": "Shop", "text_zh": "商店"}]},
      {"name": "Apple", "components": [
        {"type": "UiRect", "anchored_position": [-100, 0], "size_delta": [80, 40]},
        {"type": "UiImage", "sprite": "Panel", "image_type": "sliced"},
        {"type": "UiButton", "on_click": [{"component": "TestShop", "method": "Buy", "arg": "apple"},
                                          {"target": ".", "component": "TestShop", "method": "Add", "arg": 2}]}]},
      {"name": "Pear", "components": [
        {"type": "UiRect", "anchored_position": [100, 0], "size_delta": [80, 40]},
        {"type": "UiImage"},
        {"type": "UiButton", "on_click": [{"component": "TestShop", "method": "Buy", "arg": "pear"}]}]}
    ]}
  ]
})";

TEST_F(UiPanelTest, ButtonsCallTheirComponentsMethodWithTheConstantArgument) {
    Write("Shop", kShop);
    Object* shop = Open("Shop");
    // The log may be empty, and back() on an empty list is undefined, hence the check before it.
    ASSERT_NE(shop, nullptr) << (Log::Lines().empty() ? "" : Log::Lines().back());
    auto* panel = shop->GetComponent<TestShop>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->label);
    EXPECT_EQ(panel->label->GetComponent<UiText>()->text_zh, "商店");
    Press({300, 300});
    Release({300, 300});
    Press({500, 300});
    Release({500, 300});
    EXPECT_EQ(panel->bought, (std::vector<std::string>{"apple", "pear"}));
    // Comes from Apple's second call, with the number 2 passed as an integer. Both calls in the
    // list therefore ran on one click.
    EXPECT_EQ(panel->count, 2);
    // A second instance is its own panel, wired to its own component.
    Object* again = Open("Shop");
    ASSERT_NE(again, nullptr);
    // The two instances come from the same file but must not share a component.
    EXPECT_NE(again->GetComponent<TestShop>(), panel);
}

TEST_F(UiPanelTest, BadPanelsAreRefusedWithTheFileAndFieldNamed) {
    // One broken panel for each kind of mistake, with the fragments that must appear in the
    // message: the file, the place in it and the reason.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expect;  // all must be in one error line
    } cases[] = {
        {"misspelt field",
         R"({"name": "P", "components": [{"type": "UiImage", "fill_amont": 0.5}]})",
         {"ui/Bad.json", "UiImage.fill_amont", "unknown field"}},
        {"wrong type",
         R"({"name": "P", "components": [{"type": "UiText", "font_size": "big"}]})",
         {"ui/Bad.json", "font_size", "expected a number"}},
        {"type that is no name",
         R"({"name": "P", "children": [{"name": "C", "components": [{"type": ["UiRect"]}]}]})",
         {"ui/Bad.json", "P/C: components", "needs a \"type\""}},
        {"number of no name",
         R"({"name": "P", "components": [{"type": "UiImage", "image_type": 7}]})",
         {"ui/Bad.json", "UiImage.image_type", "unknown value 7"}},
        {"unknown sprite",
         R"({"name": "P", "components": [{"type": "UiImage", "sprite": "Nope"}]})",
         {"ui/Bad.json", "sprite", "unknown sprite \"Nope\""}},
        {"unwired method",
         R"({"name": "P", "components": [{"type": "TestShop"},
            {"type": "UiButton", "on_click": [{"component": "TestShop", "method": "Steal"}]}]})",
         {"ui/Bad.json", "on_click", "TestShop.Steal"}},
        {"target without the component",
         R"({"name": "P", "components": [{"type": "TestShop"}],
            "children": [{"name": "B", "components": [
              {"type": "UiButton", "on_click": [{"target": "B", "component": "TestShop", "method": "Buy"}]}]}]})",
         {"ui/Bad.json", "on_click", "has no TestShop"}},
        {"dangling reference",
         R"({"name": "P", "components": [{"type": "TestShop", "label": "Missing"}]})",
         {"ui/Bad.json", "label", "no object"}},
        {"not json", "{\"name\": ", {"ui/Bad.json", "not valid JSON"}},
    };
    for (const auto& k : cases) {
        // Without this, a line from an earlier case could satisfy a later one, as they all name
        // the same file.
        Log::Clear();
        Write("Bad", k.text);
        EXPECT_EQ(Open("Bad"), nullptr) << k.what;
        bool found = false;
        for (const auto& line : Log::Lines()) {
            // All fragments must be in the same line. Found in separate lines, they would not show
            // that one message names both the file and the fault.
            bool all = true;
            for (const auto& e : k.expect) all = all && line.find(e) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << k.what << ": " << (Log::Lines().empty() ? "(no log)" : Log::Lines().back());
        // Check must find the mistake as well, without the caller having to open the panel.
        EXPECT_FALSE(UiPanels::Check("UI/Bad").empty()) << k.what;
    }
    // A file that does not exist is reported like a broken one: null, and its name in the log.
    EXPECT_EQ(Open("Missing"), nullptr);
    EXPECT_TRUE(Log::Contains("ui/Missing.json"));
    EXPECT_EQ(Open("../etc/passwd"), nullptr);
}

TEST_F(UiPanelTest, TheShippedPanelsLoadAndTheSampleButtonHidesItsPanel) {
    // Switches from the temporary directory to the panels in the source tree. TearDown sets the
    // default root again.
    UiPanels::SetRoot(std::string(KESTROW_SOURCE_DIR) + "/content/ui");
    // An empty list means no problem was found; comparing with one prints the messages when the
    // test fails.
    EXPECT_EQ(UiPanels::CheckAll(), std::vector<std::string>{});
    Object* sample = Open("SamplePanel");
    ASSERT_NE(sample, nullptr) << (Log::Lines().empty() ? "" : Log::Lines().back());
    Transform* title = sample->GetTransform().Find("Window/Title");
    ASSERT_NE(title, nullptr);
    UiText::SetLanguage(1);
    EXPECT_EQ(title->GetObject()->GetComponent<UiText>()->Shown(), "每日奖励 第 3 天");
    UiText::SetLanguage(0);
    // The claim button sits 20 above the window's bottom edge (340 high, centred).
    Press({400, 300 - 170 + 20 + 28});
    // The window's bottom edge is at 300 - 170 = 130 and the button's at 150. Another 28 gives y =
    // 178, a point inside the button.
    Release({400, 300 - 170 + 20 + 28});
    // The panel is switched off and not destroyed, so its pointer can still be read.
    EXPECT_FALSE(sample->ActiveSelf());
}

TEST_F(UiPanelTest, TheOverlayCanvasAndItsPanelsOutliveASceneLoad) {
    std::filesystem::create_directories(dir / "scenes");
    // Names the scenes that the loads below ask for. The files lie inside the temporary directory
    // and are removed with it.
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["menu", "world"]})";
    std::ofstream(dir / "scenes" / "menu.json") << R"({"objects": []})";
    std::ofstream(dir / "scenes" / "world.json") << R"({"objects": []})";
    SceneManager::SetRoot((dir / "scenes").string());
    ASSERT_TRUE(SceneManager::LoadSceneNow("menu"));  // the fixture's canvas goes with it
    // The load replaced the scene this canvas belonged to, so the pointer must not be used again.
    canvas = nullptr;
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<Object> game_canvas(MakeCanvas("Game")->GetObject());
    TemplateLibrary::Register("test/MetaCanvas",
                              nlohmann::json::parse(R"({"name": "UI/Canvas", "components": [
        {"type": "UiCanvas", "mode": "overlay", "sort_order": 100, "keep_across_loads": true}]})"));
    Object* meta = TemplateLoader::Instantiate("test/MetaCanvas", Vec3(0));
    ASSERT_NE(meta, nullptr);
    Write("Shop", kShop);
    // Called directly because Open would place the panel under the fixture's canvas, which is
    // gone.
    Object* shop = UiPanels::Instantiate("UI/Shop", &meta->GetTransform());
    ASSERT_NE(shop, nullptr);
    Ref<Object> shop_ref(shop);
    ASSERT_TRUE(SceneManager::LoadSceneNow("world"));
    // Finishes destructions that are still queued, so that the references below show the final
    // state.
    World::ProcessDestroyQueue();
    EXPECT_FALSE(game_canvas);  // the scene's canvas went with its scene
    ASSERT_TRUE(shop_ref);
    ASSERT_EQ(UiCanvas::All().size(), 1u);
    // The surviving canvas is the same object as before the load, not a new one built in its
    // place.
    EXPECT_EQ(UiCanvas::All()[0]->GetObject(), meta);
    // Still drawn and still clickable.
    Press({300, 300});
    // A click on Apple's position proves that the panel still receives the pointer and that its
    // button is still wired to its component.
    Release({300, 300});
    EXPECT_EQ(shop->GetComponent<TestShop>()->bought, std::vector<std::string>{"apple"});
    // The base fixture resets neither the scene manager nor the templates, so the test does it
    // here.
    SceneManager::Reset();
    TemplateLibrary::Clear();
}

}  // namespace
