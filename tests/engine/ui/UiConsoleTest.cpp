#include <nlohmann/json.hpp>

#include "engine/console/Console.h"
#include "engine/ui/UiConsole.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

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
    nlohmann::json Send(const std::string& line) { return nlohmann::json::parse(Console::HandleLine(line)); }
};

TEST_F(UiConsoleTest, UiListsPanelsWithTheirButtonsAndClickPressesOne) {
    UiCanvas* c = MakeCanvas("Meta", UiRenderMode::Overlay, 10);
    UiRect* menu = MakeRect(c, "MainPanel", {0, 0}, {400, 400});
    UiButton* play = MakeButton(menu, "Play", {0, 0}, {100, 40});
    UiRect* label = MakeRect(play, "Label", {0, 0}, {100, 40});
    label->object()->AddComponent<UiText>()->text = "Play";
    UiButton* locked = MakeButton(menu, "Skins", {0, -60}, {100, 40});
    locked->interactable = false;
    UiButton* hidden = MakeButton(menu, "Secret", {0, 60}, {100, 40});
    hidden->object()->SetActive(false);
    int plays = 0;
    play->on_click.Add([&] { plays++; });

    auto r = Send(R"({"op": "ui"})");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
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
    for (const char* bad : {R"({"op": "click", "path": "MainPanel/Secret"})", R"({"op": "click", "path": "Nope"})",
                            R"({"op": "click", "path": "MainPanel/Skins"})", R"({"op": "click"})"}) {
        auto e = Send(bad);
        EXPECT_FALSE(e["ok"].get<bool>()) << bad;
        EXPECT_TRUE(e.contains("error")) << bad;
    }
    EXPECT_EQ(plays, 1);
}

}  // namespace
