/*
 * Sends JSON lines to the console as a client would and checks the replies against a tree built by
 * the fixture. The "ui" operation reports panels with their buttons, and the texts that are shown;
 * "click" presses a button named by its path. Paths start below the canvas, so a button under
 * MainPanel is "MainPanel/Play". UiText's language is shared state, so a test that changes it has
 * to set it back.
 */
#include <nlohmann/json.hpp>

#include "engine/console/Console.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiConsole.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

// Clears the console around each test and registers the UI operations after the base fixture has
// reset the world. Clear runs before Register so that it cannot undo the registration.
struct UiConsoleTest : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        Console::Clear();
        UiConsole::Register();
    }
    void TearDown() override {
        Console::Clear();
        UiFixture::TearDown();
    }
    // The reply must be valid JSON: parse throws on anything else, and the test then fails.
    nlohmann::json Send(const std::string& line) { return nlohmann::json::parse(Console::HandleLine(line)); }
};

TEST_F(UiConsoleTest, UiListsPanelsWithTheirButtonsAndClickPressesOne) {
    UiCanvas* c = MakeCanvas("Meta", UiRenderMode::Overlay, 10);
    UiRect* menu = MakeRect(c, "MainPanel", {0, 0}, {400, 400});
    UiButton* play = MakeButton(menu, "Play", {0, 0}, {100, 40});
    // The button's reported text comes from this child, not from the button's own object.
    UiRect* label = MakeRect(play, "Label", {0, 0}, {100, 40});
    label->GetObject()->AddComponent<UiText>()->text = "Play";
    UiButton* locked = MakeButton(menu, "Skins", {0, -60}, {100, 40});
    // Stays active, so it is still listed, but a click on it has to be refused.
    locked->interactable = false;
    UiButton* hidden = MakeButton(menu, "Secret", {0, 60}, {100, 40});
    hidden->GetObject()->SetActive(false);
    int plays = 0;
    play->on_click.Add([&] { plays++; });

    auto r = Send(R"({"op": "ui"})");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    // Must hold before the first panel is indexed on the next line.
    ASSERT_EQ(r["panels"].size(), 1u);
    const auto& p = r["panels"][0];
    EXPECT_EQ(p["name"], "MainPanel");
    EXPECT_EQ(p["visible"], true);
    ASSERT_EQ(p["buttons"].size(), 2u);  // the hidden one is not listed
    EXPECT_EQ(p["buttons"][0]["path"], "MainPanel/Play");
    EXPECT_EQ(p["buttons"][0]["text"], "Play");
    EXPECT_EQ(p["buttons"][1]["interactable"], false);

    EXPECT_TRUE(Send(R"({"op": "click", "path": "MainPanel/Play"})")["ok"].get<bool>());
    EXPECT_EQ(plays, 1);
    // Four refusals: an inactive button, a path that matches nothing, a button that is not
    // interactable, and a request without a path. Each must carry an error and not merely do
    // nothing.
    for (const char* bad :
         {R"({"op": "click", "path": "MainPanel/Secret"})", R"({"op": "click", "path": "Nope"})",
          R"({"op": "click", "path": "MainPanel/Skins"})", R"({"op": "click"})"}) {
        auto e = Send(bad);
        EXPECT_FALSE(e["ok"].get<bool>()) << bad;
        EXPECT_TRUE(e.contains("error")) << bad;
    }
    // Still the one press from the valid click, so no refused request reached Play.
    EXPECT_EQ(plays, 1);
}

TEST_F(UiConsoleTest, UiTextsAreTheTextsAPlayerSeesInTheCurrentLanguage) {
    UiCanvas* c = MakeCanvas("Hud", UiRenderMode::Overlay, 10);
    UiRect* bar = MakeRect(c, "Bar", {0, 0}, {400, 40});
    auto* title = MakeRect(bar, "Title", {0, 0}, {100, 40})->GetObject()->AddComponent<UiText>();
    title->text = "Hunger";
    title->text_zh = "饥饿";
    // Has no Chinese text, so it shows "80" in either language.
    MakeRect(bar, "Value", {0, 0}, {100, 40})->GetObject()->AddComponent<UiText>()->text = "80";
    UiRect* off = MakeRect(c, "Off", {0, 0}, {100, 40});
    off->GetObject()->AddComponent<UiText>()->text = "inactive";
    off->GetObject()->SetActive(false);
    UiRect* faded = MakeRect(c, "Faded", {0, 0}, {100, 40});
    // The zero alpha sits on the parent, so the caption below is left out even though its own
    // object is active and its colour opaque.
    faded->GetObject()->AddComponent<UiAlphaGroup>()->alpha = 0;
    MakeRect(faded, "Caption", {0, 0}, {100, 40})->GetObject()->AddComponent<UiText>()->text =
        "hidden by its group";
    // Hidden through its own colour, the third way besides an inactive object and a faded group.
    MakeRect(c, "Clear", {0, 0}, {100, 40})->GetObject()->AddComponent<UiText>()->color.a = 0;

    auto texts = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        // The reply needs a name: a loop over a member of a temporary would read it after its
        // destruction in C++ before C++23.
        const auto reply = Send(R"({"op": "ui"})");
        for (const auto& t : reply["texts"]) out.emplace_back(t["path"], t["text"]);
        return out;
    };
    using Texts = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(texts(), (Texts{{"Bar/Title", "Hunger"}, {"Bar/Value", "80"}}));
    UiText::SetLanguage(1);
    EXPECT_EQ(texts(), (Texts{{"Bar/Title", "饥饿"}, {"Bar/Value", "80"}}));
    // The language outlives the test, so later tests would see Chinese texts without this.
    UiText::SetLanguage(0);
}

}  // namespace

// Four texts share one canvas and the same centre, since just their sizes matter. The reply is
// matched to the cases by index, which relies on texts being listed in creation order.
TEST_F(UiConsoleTest, EachTextGivesItsRectangleAndWhetherItOutgrowsIt) {
    UiCanvas* c = MakeCanvas("Hud", UiRenderMode::Overlay, 10);
    struct Case {
        const char* name;
        Vec2 size;
        bool wrap;
        const char* text;
        bool overflow;
    };
    const std::vector<Case> cases = {
        {"Fits", {300, 40}, true, "Play", false},
        {"Wraps", {60, 40}, true, "Restart from the last save for one ticket", true},
        {"Long", {60, 40}, false, "Restart from the last save", true},
        {"Chinese", {40, 30}, true, "从上次存档复活", true},
    };
    for (const Case& k : cases) {
        auto* t = MakeRect(c, k.name, {0, 0}, k.size)->GetObject()->AddComponent<UiText>();
        t->text = k.text;
        // The same string in both languages makes the result independent of the current one.
        t->text_zh = k.text;
        t->font_size = 20;
        t->wrap = k.wrap;
    }
    auto r = Send(R"({"op": "ui"})");
    ASSERT_EQ(r["texts"].size(), cases.size()) << r.dump();
    // Without a font the layout has no height, and the overflow flags would mean nothing. The
    // number of texts is checked before this, so that part holds with or without a font.
    if (r["texts"][0]["needs"][1].get<double>() <= 0) GTEST_SKIP() << "no font to lay texts out with";
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& t = r["texts"][i];
        // Overflow can come from either direction: "Long" does not wrap and runs past its width of
        // 60, while "Wraps" breaks into more lines than its height of 40 can hold.
        EXPECT_EQ(t["overflow"], cases[i].overflow) << t.dump();
        const auto& rect = t["rect"];
        // The rectangle is given as two corners, so the width is entry 2 minus entry 0 and the
        // height entry 3 minus entry 1. They equal the sizes set above because the canvas uses a
        // constant pixel size.
        EXPECT_NEAR(rect[2].get<double>() - rect[0].get<double>(), cases[i].size.x, 0.5) << t.dump();
        EXPECT_NEAR(rect[3].get<double>() - rect[1].get<double>(), cases[i].size.y, 0.5) << t.dump();
    }
}
