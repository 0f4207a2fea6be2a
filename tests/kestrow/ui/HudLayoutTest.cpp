// The shipped HUD laid out on the screens players have: no button lies on another, a tap in the
// middle of any button reaches that button, and no button's label runs out of it, at every
// reading size and in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/meta/GameOptions.h"
#include "tests/kestrow/GameFixture.h"

using namespace Kestrow;

namespace {

// One HUD button and the rectangle it covers. The box is empty until Measure fills it, and it is
// measured again for each screen, reading size and language. The path serves the failure messages.
struct HudButtonBox {
    std::string path;
    engine::UiButton* button = nullptr;
    engine::Vec2 min, max;  // screen pixels
};

// Walks up from the object and puts each parent's name in front, leaving out the root's own: a
// "Craft" object in a "Bar" under the root gives "Bar/Craft". If the root is not above the object,
// the walk ends at the top of the scene and gives the full path.
std::string HudLayoutPath(const engine::Transform& root, const engine::Transform& t) {
    std::string path;
    for (const engine::Transform* p = &t; p && p != &root; p = p->Parent())
        path = path.empty() ? p->GetObject()->name : p->GetObject()->name + "/" + path;
    return path;
}

// An object counts as below itself, so a tap that hits the button's own graphic passes like one
// that hits its label. With a null ancestor the answer is false, so a missing action menu would
// leave no button out.
bool Below(const engine::Transform* t, const engine::Transform* ancestor) {
    for (; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

class HudLayoutTest : public kestrow_test::GameTest {
protected:
    // Loads the game and the texts before the canvas is built, then collects the buttons once. The
    // tests keep these pointers and only measure them again, so the canvas must outlive the list.
    void SetUp() override {
        StartGame("hud_layout", "hud_layout.json", "[]");
        LanguageTexts::Load(std::string(KESTROW_SOURCE_DIR) + "/content/text");
        const std::string old_root = engine::TemplateLibrary::Root();
        engine::TemplateLibrary::SetRoot(std::string(KESTROW_SOURCE_DIR) + "/content/templates");
        root = engine::TemplateLoader::Instantiate("UI/CanvasMobile", engine::Vec3(0));
        engine::TemplateLibrary::SetRoot(old_root);
        ASSERT_NE(root, nullptr);
        canvas = root->GetComponent<engine::UiCanvas>();
        hud = root->GetTransform().Find("GameplayUI/PlayerUI");
        ASSERT_TRUE(canvas && hud);
        // Every button that can show at once: the storage and riding buttons too, which a new
        // game hides. The action menu follows the tap and is left out.
        const engine::Transform* menu = hud->Find("ActionSelectorUI");
        for (engine::UiButton* b : hud->GetObject()->GetComponentsInChildren<engine::UiButton>(true))
            if (!Below(&b->GetTransform(), menu))
                buttons.push_back({HudLayoutPath(*hud, b->GetTransform()), b, {}, {}});
    }
    // Shows every listed button with what holds it; the HUD's own frame hides the ones a new
    // game does not need, so this comes after the frame.
    void ShowAll() {
        // Activating the button alone is not enough: an inactive parent hides it, and a parent
        // group with zero alpha can too. So the walk goes from the button up to the top of the
        // scene and opens both at every level.
        for (HudButtonBox& b : buttons)
            for (engine::Transform* t = &b.button->GetTransform(); t; t = t->Parent()) {
                t->GetObject()->SetActive(true);
                if (auto* g = t->GetObject()->GetComponent<engine::UiAlphaGroup>()) g->SetAlpha(1);
            }
    }
    // Text scale, language and screen size are global, so they go back to plain values here, or
    // later tests would run with the last combination tried.
    void TearDown() override {
        engine::UiText::SetScale(1);
        LanguageManager::SwitchLanguage(Language::English);
        engine::UiSystem::Get().SetScreenSize({1280, 720});
        LanguageTexts::Clear();
        GameTest::TearDown();
    }
    // Root placement depends on the screen size, and the layout builds on the root, so both run
    // before a rectangle is read. A failed assertion leaves just this function: the test goes on,
    // with the remaining boxes as they were.
    void Measure() {
        canvas->PlaceRoot();
        canvas->LayoutTree();
        for (HudButtonBox& b : buttons) {
            auto* r = b.button->GetObject()->GetComponent<engine::UiRect>();
            ASSERT_NE(r, nullptr) << b.path;
            const engine::Vec2 a = canvas->CanvasToScreen(r->ToCanvas().Apply(r->RectMin()));
            const engine::Vec2 c = canvas->CanvasToScreen(r->ToCanvas().Apply(r->RectMax()));
            // The corners are sorted again after the conversion, since an axis may flip on the way
            // to the screen. Corners (10, 700) and (110, 650) become min (10, 650) and max (110,
            // 700).
            b.min = glm::min(a, c);
            b.max = glm::max(a, c);
        }
    }

    engine::Object* root = nullptr;
    engine::UiCanvas* canvas = nullptr;
    engine::Transform* hud = nullptr;
    std::vector<HudButtonBox> buttons;
};

}  // namespace

TEST_F(HudLayoutTest, NoHudButtonLiesOnAnotherOnAnyScreenAtAnyReadingSizeInEitherLanguage) {
    // With an empty or short list the loops below would pass without checking much.
    ASSERT_GE(buttons.size(), 10u);
    struct Screen {
        const char* name;
        engine::Vec2 size;
    };
    const Screen screens[] = {
        {"16:9", {1280, 720}}, {"16:9 large", {1920, 1080}}, {"4:3", {1024, 768}}, {"20:9", {2400, 1080}}};
    for (const Screen& screen : screens)
        for (int size = 0; size < GameOptions::kTextSizes; ++size)
            for (Language lang : {Language::English, Language::Chinese}) {
                // The order matters: the frame lets the HUD react to the new settings but also
                // hides buttons, so they are shown again after it, and measured last.
                engine::UiSystem::Get().SetScreenSize(screen.size);
                engine::UiText::SetScale(GameOptions::TextScale(size));
                LanguageManager::SwitchLanguage(lang);
                Frame();
                ShowAll();
                Measure();
                const std::string where = std::string(screen.name) + ", reading size " +
                                          std::to_string(size) +
                                          (lang == Language::Chinese ? ", Chinese" : ", English");
                for (size_t i = 0; i < buttons.size(); ++i) {
                    const HudButtonBox& a = buttons[i];
                    EXPECT_GE(a.min.x, 0) << a.path << " off the screen at " << where;
                    EXPECT_GE(a.min.y, 0) << a.path << " off the screen at " << where;
                    EXPECT_LE(a.max.x, screen.size.x) << a.path << " off the screen at " << where;
                    EXPECT_LE(a.max.y, screen.size.y) << a.path << " off the screen at " << where;
                    for (size_t j = i + 1; j < buttons.size(); ++j) {
                        const HudButtonBox& b = buttons[j];
                        // Edges may touch: a button ending at x = 100 is apart from one starting
                        // at x = 100. Being clear on one axis is enough.
                        const bool apart = a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y ||
                                           b.max.y <= a.min.y;
                        EXPECT_TRUE(apart) << a.path << " lies on " << b.path << " at " << where;
                    }
                    // The middle of the button reaches it, not something drawn over it.
                    engine::Object* hit = nullptr;
                    // The nearest hit wins, and of two at the same distance the first one found
                    // stays.
                    float best = 999;
                    for (const engine::UiHit& h : engine::UiSystem::Get().RaycastAll((a.min + a.max) * 0.5f))
                        if (h.distance < best) {
                            best = h.distance;
                            hit = h.object;
                        }
                    EXPECT_TRUE(hit && Below(&hit->GetTransform(), &a.button->GetTransform()))
                        << "a tap on " << a.path << " reaches " << (hit ? hit->name : "nothing") << " at "
                        << where;
                    // Its label fits.
                    if (auto* label = a.button->GetObject()->GetComponentInChildren<engine::UiText>()) {
                        auto* r = label->GetObject()->GetComponent<engine::UiRect>();
                        // The label check is the last one for a button, so skipping it here drops
                        // nothing else.
                        if (label->Shown().empty() || !r) continue;
                        // One unit of slack keeps rounding in the text measurement from failing a
                        // label that fits.
                        EXPECT_LE(label->PreferredWidth(), r->CachedSize().x + 1)
                            << a.path << " \"" << label->Shown() << "\" at " << where;
                        EXPECT_LE(label->PreferredHeight(), r->CachedSize().y + 1)
                            << a.path << " \"" << label->Shown() << "\" at " << where;
                    }
                }
            }
}
