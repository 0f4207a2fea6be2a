/*
 * Checks which element the pointer reaches and which events it then receives. Most tests build a
 * small tree, feed pointer states through the fixture's Move, Press and Release, and compare a log
 * of events or a click count. The last one lets World run whole frames instead, to check the order
 * between component updates and UI events. Positions are screen pixels, with the canvas centre at
 * (400, 300).
 */
#include <string>
#include <vector>

#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiEventTrigger.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

// The log keeps events of all watched elements in one list, so a comparison also checks the order
// between elements.
struct UiEventTest : UiFixture {
    std::vector<std::string> log;
    // Records every event of an element as "name:event".
    UiEventTrigger* Watch(Object* o) {
        auto* t = o->AddComponent<UiEventTrigger>();
        // The handlers hold their own copy of the name, and reach the log through the fixture,
        // which outlives them within a test.
        const std::string n = o->name;
        t->on_down.Add(
            [this, n](const UiPointerEvent& e) { log.push_back(n + ":down" + std::to_string(e.button)); });
        t->on_up.Add([this, n](const UiPointerEvent&) { log.push_back(n + ":up"); });
        t->on_enter.Add([this, n](const UiPointerEvent&) { log.push_back(n + ":enter"); });
        t->on_exit.Add([this, n](const UiPointerEvent&) { log.push_back(n + ":exit"); });
        t->on_click.Add([this, n](const UiPointerEvent&) { log.push_back(n + ":click"); });
        return t;
    }
    using Log = std::vector<std::string>;
};

TEST_F(UiEventTest, LaterSiblingsAndHigherCanvasesAreHitFirst) {
    UiCanvas* game = MakeCanvas("Game", UiRenderMode::ScreenCamera);
    UiCanvas* low = MakeCanvas("Low", UiRenderMode::Overlay, 0);
    UiCanvas* high = MakeCanvas("High", UiRenderMode::Overlay, 5);
    MakeImage(game, "Hud", {0, 0}, {100, 100});
    UiImage* a = MakeImage(low, "A", {0, 0}, {100, 100});
    UiImage* b = MakeImage(low, "B", {0, 0}, {100, 100});
    auto hits = ui.RaycastAll({400, 300});
    // Each canvas contributes its images, and the later sibling B comes before A. Hud is last
    // although its canvas was created first.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object, b->GetObject());
    EXPECT_EQ(hits[1].object, a->GetObject());
    EXPECT_EQ(hits[2].object->name, "Hud");  // camera canvases lie under overlays
    UiImage* top = MakeImage(high, "Top", {0, 0}, {100, 100});
    EXPECT_EQ(ui.RaycastAll({400, 300})[0].object, top->GetObject());
    // Moving a sibling to the end puts it on top.
    a->GetObject()->GetTransform().SetAsLastSibling();
    // Takes Top out of the way, so that the next hit is decided between A and B alone.
    high->GetObject()->SetActive(false);
    EXPECT_EQ(ui.RaycastAll({400, 300})[0].object, a->GetObject());
    // Draw order is the same order, bottom first.
    const auto& list = ui.BuildDrawList();
    // Three visible quads of four vertices: Hud, A and B. Top is under the inactive canvas and
    // adds none.
    ASSERT_EQ(list.vertices.size(), 12u);
}

TEST_F(UiEventTest, RaycastTargetsAlphaGroupsAndInactiveObjectsDecideWhatIsHit) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* back = MakeImage(c, "Back", {0, 0}, {200, 200});
    UiImage* label = MakeImage(c, "Label", {0, 0}, {200, 200});
    // Label lies over Back, but the pointer now passes through it to the image below.
    label->raycast_target = false;
    EXPECT_EQ(ui.RaycastAll({400, 300})[0].object, back->GetObject());
    // A group that lets the pointer through covers its whole subtree.
    auto* group = back->GetObject()->AddComponent<UiAlphaGroup>();
    group->blocks_raycasts = false;
    // Back lets the pointer through because of its group and Label because of its flag, so nothing
    // is left to hit.
    EXPECT_FALSE(ui.IsOverUi({400, 300}));
    group->blocks_raycasts = true;
    group->alpha = 0;  // invisible but still blocking, until told otherwise
    EXPECT_TRUE(ui.IsOverUi({400, 300}));
    back->GetObject()->SetActive(false);
    // The canvas is still active, but it does not count as interface by itself.
    EXPECT_FALSE(ui.IsOverUi({400, 300}));
    EXPECT_FALSE(ui.IsOverUi({10, 10}));
}

TEST_F(UiEventTest, PressMoveAwayAndReleaseSendsUpToThePressedElementWithoutClick) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* a = MakeImage(c, "A", {-100, 0}, {100, 100});
    UiImage* b = MakeImage(c, "B", {100, 0}, {100, 100});
    Watch(a->GetObject());
    Watch(b->GetObject());
    // A covers x 250 to 350 and B 450 to 550. Moving first makes the enter event come from
    // hovering, and the press at the same place adds no second one.
    Move({300, 300});
    Press({300, 300});
    Move({500, 300});
    Release({500, 300});
    // The release happens over B, yet "up" goes to A because A took the press. Neither gets a
    // click, since press and release were on different elements.
    EXPECT_EQ(log, (Log{"A:enter", "A:down0", "A:exit", "B:enter", "A:up"}));
    log.clear();
    // The second button makes a click as well, and its number shows up in the down entry.
    Press({500, 300}, 1);
    Release({500, 300}, 1);
    EXPECT_EQ(log, (Log{"B:down1", "B:up", "B:click"}));
    EXPECT_TRUE(ui.IsPointerOverUi());
}

TEST_F(UiEventTest, EventsBubbleToTheNearestAncestorWithAHandler) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiButton* slot = MakeButton(c, "Slot", {0, 0}, {100, 100});
    UiImage* icon = MakeImage(slot, "Icon", {0, 0}, {60, 60});
    int clicks = 0;
    slot->on_click.Add([&] { clicks++; });
    Press({400, 300});
    // The ray hits the icon, which has no handler, so the press is handed up to the button around
    // it.
    EXPECT_EQ(ui.Events().Pressed(), slot->GetObject());
    Release({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.RaycastAll({400, 300})[0].object, icon->GetObject());
    // Not interactable: the click is swallowed, and the tint says so.
    slot->interactable = false;
    Press({400, 300});
    Release({400, 300});
    EXPECT_EQ(clicks, 1);
    // Called by hand because the pointer helpers do not run a world frame, and the tint is brought
    // up to date in Update.
    slot->Update();
    EXPECT_EQ(slot->TargetGraphic()->tint, slot->disabled_color);
    // A group above can switch interactivity off too.
    slot->interactable = true;
    auto* g = c->GetObject()->AddComponent<UiAlphaGroup>();
    // The button's own flag is true again, but a group on an ancestor is enough to block the
    // click.
    g->interactable = false;
    Press({400, 300});
    Release({400, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, TouchEntersWithThePressAndExitsAfterTheRelease) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* a = MakeImage(c, "A", {0, 0}, {100, 100});
    Watch(a->GetObject());
    pointer.touch = true;
    pointer.present = true;
    Press({400, 300});
    // A lifted finger is no longer present in the very frame that reports its release. Up and
    // click must still arrive before the exit.
    pointer.present = false;
    Release({400, 300});
    EXPECT_EQ(log, (Log{"A:enter", "A:down0", "A:up", "A:click", "A:exit"}));
    EXPECT_EQ(ui.Events().Hovered(), nullptr);
}

TEST_F(UiEventTest, DraggingAScrollViewCancelsTheClickOnAButtonInside) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* view = MakeImage(c, "View", {0, 0}, {200, 200});
    view->GetObject()->AddComponent<UiMask>();
    auto* scroll = view->GetObject()->AddComponent<UiScrollView>();
    UiRect* content = MakeRect(view, "Content", {0, 0}, {200, 600});
    // Content hangs from the viewport's top edge at y = 400. Its height of 600 leaves a scroll
    // range of 400.
    content->anchor_min = content->anchor_max = content->pivot = {0.5f, 1};
    content->anchored_position = {0, 0};
    scroll->content = content->GetObject();
    UiButton* item = MakeButton(content, "Item", {0, -50}, {180, 80});
    // The helper anchors to the centre, so the anchor is moved to the content's top. The button's
    // middle is then at y = 400 - 50 = 350, where the presses land.
    item->GetObject()->GetComponent<UiRect>()->anchor_min =
        item->GetObject()->GetComponent<UiRect>()->anchor_max = {0.5f, 1};
    int clicks = 0;
    item->on_click.Add([&] { clicks++; });
    Press({400, 350});
    Move({400, 355});  // under the threshold: still a click
    Release({400, 355});
    EXPECT_EQ(clicks, 1);
    Press({400, 350});
    // These 20 pixels pass the drag threshold, while the 5 pixels of the first press did not.
    Move({400, 370});
    Move({400, 400});
    Release({400, 400});
    EXPECT_EQ(clicks, 1);                                  // the drag took the release
    // The content moved the full 400 - 350 = 50, so the distance covered before the drag was
    // recognised counts too.
    EXPECT_NEAR(content->anchored_position.y, 50, 1e-3f);  // followed the finger once past the threshold
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f);
}

}  // namespace

namespace {

TEST_F(UiEventTest, WorldCodeInUpdateAlreadyKnowsThePointerIsOverTheInterface) {
    UiCanvas* c = MakeCanvas("Canvas");
    MakeButton(c, "Button", {0, 0}, {100, 100});
    // Connects the UI to the world's frame, since this test calls World::RunFrame and not
    // ProcessPointer.
    ui.Install();
    UiPointerInput in;
    // Reads the local by reference, so a changed position is seen by the next frame without
    // setting the source again.
    ui.SetPointerSource([&] { return in; });
    // Stands for game code that asks in its own Update whether a click belongs to the interface.
    struct WorldClicks : Component {
        std::vector<bool> over;
        void Update() override { over.push_back(UiSystem::Get().IsPointerOverUi()); }
    };
    auto* probe = Object::Create("Controls")->AddComponent<WorldClicks>();
    in.position = {400, 300};
    World::RunFrame(1 / 60.0f);
    in.position = {10, 10};
    World::RunFrame(1 / 60.0f);
    // An answer kept from the previous frame would be one step late and give {false, true} here.
    EXPECT_EQ(probe->over, (std::vector<bool>{true, false}));  // same frame, before the UI events ran
    EXPECT_FALSE(ui.IsPointerOverUi());
}

}  // namespace
