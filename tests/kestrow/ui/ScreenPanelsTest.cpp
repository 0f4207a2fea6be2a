// Key navigation over slot panels, the reading panels, the pause panel and its menu buttons,
// and the tooltip anchoring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/GameOverPanel.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/ui/KeyControlsUI.h"
#include "kestrow/ui/MenuButton.h"
#include "kestrow/ui/PausePanel.h"
#include "kestrow/ui/ReadPanel.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/ui/TooltipPanel.h"
#include "kestrow/ui/TooltipTargetUI.h"
#include "kestrow/ui/UISlot.h"
#include "kestrow/ui/UISlotPanel.h"
#include "kestrow/world/actions/PanelRequests.h"
#include "tests/kestrow/GameFixture.h"

using namespace Kestrow;
using engine::Input;
using engine::Key;
using engine::PadButton;
using engine::Vec2;

namespace {

constexpr const char* kScreenPanelsTestCatalog = R"([{"kind": "assets", "name": "test"}])";

// Builds the game, the controls and a canvas with the UI and its key navigation; each test then
// adds the panels it needs. Panels reach each other through static state, such as the focused
// panel, so tests set the focus explicitly.
class ScreenPanels : public kestrow_test::GameTest {
protected:
    PlayerControls* controls = nullptr;
    KeyControlsUI* keys = nullptr;
    TheUI* ui = nullptr;
    TheGame* game = nullptr;

    // The save data is created before the game object and the controls before the canvas. The
    // closing Step runs one frame with all of them in place, so tests start from components that
    // have already been through a frame.
    void SetUp() override {
        StartGame("screens", "screens.json", kScreenPanelsTestCatalog);
        Input::Reset();
        PlayerData::NewGame("screens");
        game = engine::Object::Create("Game")->AddComponent<TheGame>();
        engine::Object* player = engine::Object::Create("Controls");
        controls = player->AddComponent<PlayerControls>();
        engine::Object* canvas = engine::Object::Create("Canvas");
        ui = canvas->AddComponent<TheUI>();
        keys = canvas->AddComponent<KeyControlsUI>();
        Step();
    }
    // The unlock flag lives in the settings, not in the world, so it would carry over into the
    // next test if it were not deleted here.
    void TearDown() override {
        engine::Settings::DeleteKey(ItemSlotPanel::kUnlockKey);
        Input::Reset();
        GameTest::TearDown();
    }
    // Runs whole frames and closes the input after each one, so a key or pad press counts as new
    // in one frame and as held in those that follow.
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frame();
            Input::EndFrame();
        }
    }
    // A press takes two frames, one with the key down and one with it up. Without the release, a
    // second Press of the same key would look like a key still held and do nothing.
    static void Press(Key k) {
        Input::InjectKey(k, true);
        Step();
        Input::InjectKey(k, false);
        Step();
    }
    // The rect and the alpha group go on before the caller adds its panel component, so they are
    // already present when that component wakes.
    static engine::Object* PanelObject(const char* name, engine::Transform* parent = nullptr) {
        engine::Object* o = engine::Object::Create(name, parent);
        o->AddComponent<engine::UiRect>();
        o->AddComponent<engine::UiAlphaGroup>();
        return o;
    }
    // A shown panel of n plain slots, each slot a button; `make` adds the panel kind.
    template <class P = UISlotPanel, class S = UISlot>
    static P* MakePanel(const char* name, int n, int per_row = 99, bool unfocus_when_out = false) {
        // The slots are made as children before the panel component is added, so they exist when
        // the panel wakes. Their creation order gives the index that GetSlot takes.
        engine::Object* o = PanelObject(name);
        for (int i = 0; i < n; ++i) {
            engine::Object* c = engine::Object::Create("slot" + std::to_string(i), &o->GetTransform());
            c->AddComponent<engine::UiRect>();
            c->AddComponent<engine::UiButton>();
            c->AddComponent<S>();
        }
        P* p = o->AddComponent<P>();
        // The default of 99 is larger than the slot counts used here, which makes the panel a
        // single row. A value of 1 makes it a column.
        p->slots_per_row = per_row;
        p->unfocus_when_out = unfocus_when_out;
        // Shown instantly, so that the panel can take focus without waiting for a fade.
        p->Show(true);
        return p;
    }
};

}  // namespace

// ---- key navigation ----

TEST_F(ScreenPanels, WithNothingFocusedEachArrowFocusesItsDefaultPanel) {
    UISlotPanel* left = MakePanel("left", 3);
    UISlotPanel* right = MakePanel("right", 3);
    UISlotPanel* top = MakePanel("top", 3);
    UISlotPanel* down = MakePanel("down", 3);
    keys->default_left = left;
    keys->default_right = right;
    keys->default_top = top;
    keys->default_down = down;
    struct Case {
        Key key;
        UISlotPanel* expect;
    };
    for (const Case& c : std::vector<Case>{
             {Key::LeftArrow, left}, {Key::RightArrow, right}, {Key::UpArrow, top}, {Key::DownArrow, down}}) {
        // The focus is cleared for each case, since with a panel still focused the arrow would
        // move its cursor instead of choosing a default panel.
        UISlotPanel::UnfocusAll();
        Press(c.key);
        EXPECT_EQ(UISlotPanel::GetFocusedPanel(), c.expect) << engine::KeyName(c.key);
        // The press that brings the focus in does not also move the cursor, so the index is still
        // 0.
        EXPECT_EQ(keys->GetSelectedIndex(), 0);
    }
    // A default panel that is off screen takes no focus.
    UISlotPanel::UnfocusAll();
    top->Hide(true);
    Step(2);
    Press(Key::UpArrow);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);
}

TEST_F(ScreenPanels, ArrowsWalkTheGridSkipHiddenSlotsAndStopOrLeaveAtTheEdge) {
    UISlotPanel* grid = MakePanel("grid", 6, 3);  // two rows of three
    grid->Focus();
    // The rows are 0 1 2 and 3 4 5. Right goes from 0 to 1, and down adds the row length of 3 to
    // reach 4.
    Press(Key::RightArrow);
    EXPECT_EQ(grid->selection_index, 1);
    Press(Key::DownArrow);
    EXPECT_EQ(grid->selection_index, 4);
    grid->GetSlot(5)->Hide();
    Step();
    Press(Key::RightArrow);  // 5 is hidden and nothing lies beyond: the cursor stays
    EXPECT_EQ(grid->selection_index, 4);
    EXPECT_TRUE(grid->focused);
    grid->GetSlot(5)->Show();
    grid->GetSlot(4)->Hide();
    // The cursor has to leave slot 4 before the next frame runs, because a selected slot that is
    // found hidden ends the navigation.
    grid->selection_index = 5;
    Step();
    Press(Key::LeftArrow);  // 4 is hidden: the cursor jumps to 3
    EXPECT_EQ(grid->selection_index, 3);

    // The grid is still on screen, so this also shows that letting go of the bar does not hand the
    // focus back to the panel that had it before.
    UISlotPanel* bar = MakePanel("bar", 3, 99, true);
    bar->Focus();
    bar->selection_index = 2;
    Press(Key::RightArrow);  // off the edge of a panel that lets go: nothing keeps the focus
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);
}

TEST_F(ScreenPanels, AnExplicitNeighbourCarriesTheFocusToAnotherPanel) {
    UISlotPanel* a = MakePanel("a", 2);
    UISlotPanel* b = MakePanel("b", 3);
    // The link names a slot, not just a panel, so the cursor lands on index 2 of b and not on its
    // first slot.
    a->GetSlot(0)->top = b->GetSlot(2);
    a->Focus();
    Press(Key::UpArrow);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), b);
    EXPECT_EQ(b->selection_index, 2);
}

// Columns side by side: a sideways push off a column goes to the panel named for that side,
// onto a slot that is shown; one that is hidden keeps the cursor where it is.
TEST_F(ScreenPanels, APanelBesideTakesThePushOffTheEdgeOntoAShownSlot) {
    UISlotPanel* left = MakePanel("left", 3, 1);
    UISlotPanel* right = MakePanel("right", 3, 3);
    left->right_panel = right;
    right->left_panel = left;
    right->GetSlot(0)->Hide();
    right->GetSlot(1)->Hide();
    left->Focus();
    Press(Key::DownArrow);
    EXPECT_EQ(left->selection_index, 1) << "up and down stay in the column";
    // Right enters the neighbour, whose slots 0 and 1 are hidden, so the cursor settles on 2. The
    // left panel keeps its own index of 1 for the way back.
    Press(Key::RightArrow);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), right);
    EXPECT_EQ(right->selection_index, 2) << "the first shown slot";
    Press(Key::LeftArrow);  // over the hidden slots and out at the far side
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), left);
    EXPECT_EQ(left->selection_index, 1) << "the column kept its cursor";
    EXPECT_EQ(right->selection_index, 2);
    // With the neighbour off screen, a right press falls back to the plain step of one index. In
    // this column that moves the cursor from 1 to 2, the slot below.
    right->Hide(true);
    Step(2);
    Press(Key::RightArrow);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), left) << "a hidden neighbour takes nothing";
    EXPECT_EQ(left->selection_index, 2) << "the push walks the column as in any panel";
}

TEST_F(ScreenPanels, ASelectedSlotThatHidesEndsTheNavigation) {
    UISlotPanel* a = MakePanel("a", 3);
    a->Focus();
    a->selection_index = 1;
    Step();
    // The slot is hidden after a frame in which it was the selected one. The cursor does not look
    // for another shown slot; the panel loses the focus.
    a->GetSlot(1)->Hide();
    Step(2);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);
}

TEST_F(ScreenPanels, ReturnRightShiftAndBackspaceReachTheFocusedSlot) {
    UISlotPanel* a = MakePanel("a", 3);
    std::vector<std::string> seen;
    // Each handler records its slot's index, so the list checks three things together: which key
    // raises which event, that the event carries the selected slot, and that one press raises it
    // once although it spans two frames.
    a->onPressAccept.Add([&](UISlot* s) { seen.push_back("accept " + std::to_string(s->index)); });
    a->onPressUse.Add([&](UISlot* s) { seen.push_back("use " + std::to_string(s->index)); });
    a->onPressCancel.Add([&](UISlot* s) { seen.push_back("cancel " + std::to_string(s->index)); });
    a->Focus();
    a->selection_index = 2;
    Press(Key::Return);
    Press(Key::RightShift);
    Press(Key::Backspace);
    EXPECT_EQ(seen, (std::vector<std::string>{"accept 2", "use 2", "cancel 2"}));
}

TEST_F(ScreenPanels, EscapeBacksOutOfAFocusedPanelBeforeItPauses) {
    UISlotPanel* a = MakePanel("a", 3);
    int cancels = 0;
    // It is the handler that gives up the focus here. The panel stays focused after a cancel
    // unless something releases it, and the second Escape needs nothing focused in order to pause.
    a->onPressCancel.Add([&](UISlot*) {
        cancels++;
        UISlotPanel::UnfocusAll();
    });
    a->Focus();
    Press(Key::Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(game->IsPausedByPlayer());
    Press(Key::Escape);  // nothing focused now: the key pauses
    EXPECT_TRUE(game->IsPausedByPlayer());
}

TEST_F(ScreenPanels, WithTheKeyboardOffAndNoGamepadModeNoKeyDoesAnything) {
    keys->keyboard = false;
    UISlotPanel* a = MakePanel("a", 3);
    keys->default_right = a;
    int accepts = 0;
    a->onPressAccept.Add([&](UISlot*) { accepts++; });
    Press(Key::RightArrow);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);
    // The first press showed that no default panel is picked. Focusing the panel by hand covers
    // the other path, where the keys would move the cursor or press the selected slot.
    a->Focus();
    for (Key k : {Key::RightArrow, Key::Return, Key::Backspace, Key::RightShift}) Press(k);
    EXPECT_EQ(a->selection_index, 0);
    EXPECT_EQ(accepts, 0);
    EXPECT_TRUE(a->focused);
}

TEST_F(ScreenPanels, APadMovesSelectsAndCancelsOnceItIsBoundAndTouchPlayKeepsItsMode) {
    keys->keyboard = false;  // only the pad may drive it
    UISlotPanel* a = MakePanel("a", 3);
    keys->default_right = a;
    std::vector<std::string> seen;
    a->onPressAccept.Add([&](UISlot* s) { seen.push_back("accept " + std::to_string(s->index)); });
    a->onPressCancel.Add([&](UISlot* s) { seen.push_back("cancel " + std::to_string(s->index)); });
    // The pad counterpart of Press: a frame down and a frame up, so that repeated calls count as
    // separate presses.
    auto pad = [](PadButton b) {
        Input::InjectPadButton(b, true);
        Step();
        Input::InjectPadButton(b, false);
        Step();
    };
    // Touch play: a controller plugged in binds its hooks but leaves the mode to the player.
    Input::InjectPadConnected(true);
    Step();
    pad(PadButton::DpadRight);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);

    // Switching the mode by hand stands for the player's choice. The first push then only brings
    // the focus to slot 0 and the second moves to slot 1, which is why A and B both report 1.
    controls->gamepad_controls = true;
    pad(PadButton::DpadRight);
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), a);
    pad(PadButton::DpadRight);
    EXPECT_EQ(a->selection_index, 1);
    pad(PadButton::A);
    pad(PadButton::B);
    EXPECT_EQ(seen, (std::vector<std::string>{"accept 1", "cancel 1"}));
}

// ---- reading panels ----

namespace {
ReadPanel* MakeReadPanel(int id, bool body, bool picture) {
    // Built inactive, so the panel registers under its id once it wakes.
    engine::Object* o = engine::Object::Create("read" + std::to_string(id));
    o->SetActive(false);
    o->AddComponent<engine::UiRect>();
    o->AddComponent<engine::UiAlphaGroup>();
    auto* p = o->AddComponent<ReadPanel>();
    p->panel_id = id;
    auto child = [&](const char* name) { return engine::Object::Create(name, &o->GetTransform()); };
    p->title = child("title")->AddComponent<engine::UiText>();
    // A part that is not asked for is left unset, so a test can have a page without a body or a
    // picture.
    if (body) p->desc = child("body")->AddComponent<engine::UiText>();
    if (picture) p->image = child("picture")->AddComponent<engine::UiImage>();
    // Waking comes last, when the id and the child links are all in place.
    o->SetActive(true);
    return p;
}
}  // namespace

TEST_F(ScreenPanels, ReadingRequestsFillTheirPanelAndBlockTheWorldUntilClosed) {
    ReadPanel* text = MakeReadPanel(0, true, true);
    ReadPanel* picture = MakeReadPanel(1, true, true);
    Step();
    EXPECT_EQ(ReadPanel::Get(0), text);
    EXPECT_EQ(ReadPanel::Get(1), picture);
    EXPECT_EQ(ReadPanel::Get(7), nullptr);

    // The first field picks the panel by its id, and the title, the body and the picture name
    // close the list. This page gives no picture, and the next one gives no body.
    PanelRequests::OpenRead({0, 0, "Notes", "The tide turns at dusk.", {}});
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(text->title->text, "Notes");
    EXPECT_EQ(text->desc->text, "The tide turns at dusk.");
    EXPECT_FALSE(text->image->Enabled());  // a text page hides the picture
    EXPECT_TRUE(ui->IsBlockingPanelOpened());
    text->ClickOK();
    EXPECT_FALSE(ReadPanel::IsAnyVisible());

    // Stale text is planted so that the check below proves that opening the page clears the body,
    // and does not pass merely because it was never filled.
    text->desc->text = "left over";
    PanelRequests::OpenRead({1, 0, "Map", {}, "White"});
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_EQ(picture->desc->text, "");  // a picture shows an empty body
    EXPECT_TRUE(picture->image->Enabled());
    // Thirty frames let the fade finish, because select closes a page only when it is fully shown.
    Step(30);
    Press(Key::Return);  // a fully shown page closes on select
    EXPECT_FALSE(picture->IsVisible());
    EXPECT_FALSE(ui->IsBlockingPanelOpened());

    PanelRequests::OpenRead({5, 0, "Nobody", "reads this", {}});  // no panel 5: nothing opens
    EXPECT_FALSE(ReadPanel::IsAnyVisible());
}

TEST_F(ScreenPanels, ALaterReadingPanelWithTheSameIdTakesOverAndLeavesWhenDestroyed) {
    ReadPanel* first = MakeReadPanel(0, true, false);
    ReadPanel* second = MakeReadPanel(0, true, false);
    EXPECT_EQ(ReadPanel::Get(0), second);
    engine::Object::Destroy(second->GetObject());
    // Destruction is given a frame to take effect before the lookup is checked.
    Step();
    // The first panel still exists but does not get its id back: the later one replaced its entry,
    // and removing that entry leaves nothing under 0.
    EXPECT_EQ(ReadPanel::Get(0), nullptr);
    (void)first;
}

// ---- pause panel ----

TEST_F(ScreenPanels, TheMusicButtonFlipsTheSavedVolumeAroundATenth) {
    PausePanel* pause = MakePanel<PausePanel, MenuButton>("pause", 1, 1);
    struct Case {
        float before, after;
    };
    // Volumes above a tenth count as on and go to 0; the rest go to 1. Exactly 0.1 is on the
    // silent side, so it turns the sound on.
    for (const Case& c : std::vector<Case>{{0.05f, 1}, {0.5f, 0}, {0.1f, 1}, {1, 0}}) {
        PlayerData::Get()->master_volume = c.before;
        pause->OnClickMusicToggle();
        EXPECT_EQ(PlayerData::Get()->master_volume, c.after) << c.before;
    }
}

TEST_F(ScreenPanels, NewGameFromThePauseResetsTheExtraSlotsAtOnce) {
    PausePanel* pause = MakePanel<PausePanel, MenuButton>("pause", 1, 1);
    engine::Settings::SetInt(ItemSlotPanel::kUnlockKey, 1);
    pause->OnClickNew();
    // The default of -1 tells a stored 0 apart from a missing key, so the test proves that the
    // flag was written and not just deleted. No frame runs between the click and the check.
    EXPECT_EQ(engine::Settings::GetInt(ItemSlotPanel::kUnlockKey, -1), 0);
}

TEST_F(ScreenPanels, ThePausePanelFollowsThePauseKeyAndKeysPressItsButtons) {
    PausePanel* pause = MakePanel<PausePanel, MenuButton>("pause", 3, 1);
    // The panel is hidden before the UI is given it, so it starts in step with a game that is not
    // paused.
    pause->Hide(true);
    ui->pause_panel = pause;
    std::vector<int> clicks;
    for (int i = 0; i < 3; ++i) {
        // The cast holds because MakePanel was told to build its slots as MenuButton.
        auto* b = static_cast<MenuButton*>(pause->GetSlot(i));
        b->group = "pause";
        // The number is captured by value, since each button has to report its own; a reference
        // would point at the loop variable after it is gone.
        b->button->on_click.Add([&clicks, i] { clicks.push_back(i); });
    }
    Step();

    // The key is injected by hand instead of through Press, because Press runs a second frame and
    // would hide a panel that appears one frame late.
    Input::InjectKey(Key::Escape, true);
    Step();  // pausing shows the panel in the same frame
    EXPECT_TRUE(game->IsPausedByPlayer());
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_TRUE(ui->IsBlockingPanelOpened());
    Input::InjectKey(Key::Escape, false);
    Step();
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), pause);  // a keyboard player lands on the buttons

    Press(Key::DownArrow);
    Press(Key::DownArrow);
    // The focus starts at button 0 and two presses down reach 2, so Return clicks the last one.
    // The navigation therefore has to keep running while the game is paused.
    Press(Key::Return);
    EXPECT_EQ(clicks, std::vector<int>{2});

    // One Escape is enough to resume even though the pause panel holds the focus.
    Press(Key::Escape);  // the second press resumes; the focus leaves with the panel
    EXPECT_FALSE(game->IsPausedByPlayer());
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);
}

TEST_F(ScreenPanels, TheGameOverPanelStaysHiddenUntilADeathFindsNoLostPanel) {
    GameOverPanel* over = MakePanel<GameOverPanel>("over", 0);
    over->Hide(true);
    ui->game_over_panel = over;
    // A few frames with a living player check that the UI does not bring up the panel by itself.
    Step(3);
    EXPECT_FALSE(over->IsVisible());
    EXPECT_FALSE(ui->IsMenuOpened());
    // No lost panel to open, whatever an earlier test left as the panel folder.
    const std::string root = engine::UiPanels::Root();
    engine::UiPanels::SetRoot("/nonexistent/kestrow_panels");
    ui->ShowGameOver();  // the game-over panel stands in
    // The panel folder is static and outlasts this test, so it is put back right after the one
    // call that needed it missing.
    engine::UiPanels::SetRoot(root);
    EXPECT_TRUE(over->IsVisible());
    EXPECT_TRUE(ui->IsFullPanelOpened());
    EXPECT_EQ(GameOverPanel::Get(), over);
}

// ---- menu buttons ----

TEST_F(ScreenPanels, AGamepadWalksAMenuGroupWithItsArrowAndClicksTheChosenButton) {
    TheGame::SetMobileForTests(false);
    std::vector<int> clicks;
    std::vector<MenuButton*> group;
    engine::Object* menu = PanelObject("menu");
    for (int i = 0; i < 3; ++i) {
        engine::Object* o = engine::Object::Create("b" + std::to_string(i), &menu->GetTransform());
        o->AddComponent<engine::UiRect>();
        o->AddComponent<engine::UiButton>()->on_click.Add([&clicks, i] { clicks.push_back(i); });
        auto* b = o->AddComponent<MenuButton>();
        b->group = "main";
        b->starting = i == 1;
        // The leader carries the selection for the whole group, which is why the checks read
        // group[0] whichever button is chosen. The starting button is a different one, so the
        // index has to come from the flag and not from the leader's own place.
        b->is_leader = i == 0;
        b->menu_arrow = engine::Object::Create("arrow", &o->GetTransform());
        group.push_back(b);
    }
    Step();
    EXPECT_EQ(group[0]->selection, 1);  // the starting button
    Input::InjectPadConnected(true);
    Step();
    ASSERT_TRUE(controls->IsGamePad());  // a desktop takes the controller as chosen
    auto pad = [](PadButton b) {
        Input::InjectPadButton(b, true);
        Step();
        Input::InjectPadButton(b, false);
        Step();
    };
    // The selection goes from 1 to 2, and the second push has nowhere further to go. It does not
    // wrap round to 0.
    pad(PadButton::DpadDown);
    pad(PadButton::DpadDown);  // clamped at the last button
    EXPECT_EQ(group[0]->selection, 2);
    EXPECT_TRUE(group[2]->menu_arrow->ActiveSelf());
    EXPECT_FALSE(group[1]->menu_arrow->ActiveSelf());
    pad(PadButton::A);
    EXPECT_EQ(clicks, std::vector<int>{2});
    // The selection is on 2 and moves up to the disabled button 1. Had it stayed on 2, A would
    // have added a second click, so the unchanged list also shows that the cursor moved.
    group[1]->button->SetInteractable(false);
    pad(PadButton::DpadUp);
    pad(PadButton::A);  // a button that cannot be pressed is not clicked
    EXPECT_EQ(clicks, std::vector<int>{2});
}

// ---- tooltips ----

TEST_F(ScreenPanels, TheTooltipOpensAwayFromTheNearerEdges) {
    // The pivots switch at a quarter of the canvas size: 1280 / 4 is 320 and 720 / 4 is 180, taken
    // as -180 on the vertical axis. The last two cases sit on these limits and one unit past them.
    // A pivot of 1 puts the box to the left of or below the pointer, and 0 to the right or above.
    const Vec2 canvas(1280, 720);
    struct Case {
        Vec2 pointer, pivot;
    };
    for (const Case& c : std::vector<Case>{
             {{500, 100}, {1, 1}}, {{100, -300}, {0, 0}}, {{320, -180}, {1, 1}}, {{319, -181}, {0, 0}}}) {
        Vec2 p = TooltipPanel::PivotFor(c.pointer, canvas);
        EXPECT_EQ(p.x, c.pivot.x) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(p.y, c.pivot.y) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST_F(ScreenPanels, HoverTargetsStayQuietInMobileModeAndOpenTheTooltipOtherwise) {
    engine::Object* box = PanelObject("tooltip");
    auto* tooltip = box->AddComponent<TooltipPanel>();
    tooltip->title = engine::Object::Create("t", &box->GetTransform())->AddComponent<engine::UiText>();
    engine::Object* o = engine::Object::Create("hover");
    o->AddComponent<engine::UiRect>();
    auto* target = o->AddComponent<TooltipTargetUI>();
    target->title = "Axe";
    // The hover flag is set directly, so the test needs no pointer and no hit testing.
    target->hover = true;
    Step(60);
    EXPECT_FALSE(tooltip->IsVisible());
    // This is the target's own Step, which takes elapsed time, unlike the fixture's Step, which
    // counts frames.
    target->Step(1);  // what a desktop frame would do after the delay
    EXPECT_TRUE(tooltip->IsVisible());
    EXPECT_EQ(tooltip->GetTarget(), o);
    EXPECT_EQ(tooltip->title->text, "Axe");
    // The tooltip refers to an object that is now going away, so it must both close and forget the
    // target instead of keeping a pointer to it.
    engine::Object::Destroy(o);
    Step(2);  // the target is gone: the tooltip goes too
    EXPECT_FALSE(tooltip->IsVisible());
    EXPECT_EQ(tooltip->GetTarget(), nullptr);
}
