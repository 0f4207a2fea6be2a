/*
 * Draws the small HUD map around the player and an arrow that leads to the target. Update decides
 * whether the map may show, redraws the picture on a timer through Redraw, and moves the arrow
 * every shown frame through PlaceArrow. Both take the camera's heading from CameraHeading: Redraw
 * only when the rotate setting is on, the arrow regardless of it. The big map opens from here too,
 * by key or button, through MapPanel. Ensure makes the single instance, which Awake records in
 * g_minimap.
 */
#include "kestrow/ui/Minimap.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSprites.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/IslandMap.h"
#include "kestrow/game/MapDrawing.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/ui/CraftUiText.h"
#include "kestrow/ui/HintPanel.h"
#include "kestrow/ui/MapPanel.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {
namespace {
Minimap* g_minimap = nullptr;
constexpr const char* kMinimapSprite = "Map.Mini";

// The camera's heading on the ground, in radians from +z toward +x; 0 when it looks straight down.
float CameraHeading() {
    if (TheCamera* cam = TheCamera::Get()) {
        engine::Vec3 fw = cam->GetTransform().Forward();
        // Looking straight down leaves almost no ground part, and an angle taken from it would
        // jump about.
        if (std::hypot(fw.x, fw.z) > 1e-4f) return std::atan2(fw.x, fw.z);
    }
    return 0;
}

const bool kMinimapMethods = [] {
    engine::UiMethods::Add<Minimap>("Minimap", "OnClickMap", &Minimap::OnClickMap);
    return true;
}();

KESTROW_REGISTER_COMPONENT(Minimap);
}  // namespace

void Minimap::Reflect(engine::TypeBuilder&) { (void)kMinimapMethods; }

void Minimap::Awake() {
    g_minimap = this;
    view_.Resize(kPixels, kPixels, engine::Image::Format::RGBA8);
}

void Minimap::OnDestroy() {
    if (g_minimap == this) g_minimap = nullptr;
}

Minimap::~Minimap() {
    if (g_minimap == this) g_minimap = nullptr;
}

Minimap* Minimap::Get() { return g_minimap; }

Minimap* Minimap::Ensure() {
    // An object already marked destroyed may still be in g_minimap, because the pointer is cleared
    // only in OnDestroy and the destructor; such a one is replaced.
    if (Minimap* m = Get(); m && !m->GetObject()->IsDestroyed()) return m;
    TheUI* ui = TheUI::Get();
    if (!ui) return nullptr;
    // Without the HUD node the minimap hangs directly under the UI root.
    engine::Transform* parent = ui->GetTransform().Find("GameplayUI/PlayerUI");
    if (!parent) parent = &ui->GetTransform();
    engine::Object* o = engine::UiPanels::Instantiate("UI/Minimap", parent);
    Minimap* m = o ? o->GetComponent<Minimap>() : nullptr;
    if (!m) {
        engine::Log::Warning("The minimap could not be made (UI/Minimap)");
        if (o) engine::Object::Destroy(o);
    }
    return m;
}

bool Minimap::Rotates() { return engine::Settings::GetInt(kRotateKey, 0) != 0; }

void Minimap::OnClickMap() { MapPanel::Toggle(); }

void Minimap::Update() {
    // An open map is left alone here, since its own Update handles closing on this key.
    if (KeyBindings::Down("map") && !MapPanel::IsOpen()) MapPanel::SetOpen(true);
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    TheUI* ui = TheUI::Get();
    const PlayerCharacterCraft* craft = player ? player->Crafting() : nullptr;
    bool show = player && IslandMap::Get().HasPicture() && !(ui && ui->IsBlockingPanelOpened()) &&
                !MapPanel::IsOpen() && !(craft && craft->IsBuildMode());
    if (show != shown_) {
        shown_ = show;
        CraftUiText::SetShown(GetTransform(), "View", show);
        CraftUiText::SetShown(GetTransform(), "Frame", show);
        CraftUiText::SetShown(GetTransform(), "MapButton", show);
        // The arrow and its distance are hidden here because PlaceArrow does not run while the map
        // is hidden. They are not switched on here, as PlaceArrow decides that for itself.
        if (!show) {
            CraftUiText::SetShown(GetTransform(), "Arrow", false);
            CraftUiText::SetShown(GetTransform(), "Distance", false);
        }
        // Makes the timer due at once, so a map that reappears does not show an old picture for
        // its first tenth of a second.
        since_draw_ = kRedrawSeconds;
    }
    if (!show) return;
    since_draw_ += engine::Time::UnscaledDeltaTime();
    if (since_draw_ >= kRedrawSeconds) {
        since_draw_ = 0;
        Redraw();
    }
    PlaceArrow();
}

void Minimap::Redraw() {
    auto start = std::chrono::steady_clock::now();
    const IslandMap& map = IslandMap::Get();
    MapDrawing::Frame f;
    // Must come before the centre is set, which reads has_player and player from the filled frame.
    MapDrawing::FillFromGame(f, kSpanMetres * 0.5f);
    f.round = true;
    // The span is a fraction of the map: on an island 350 metres wide, 70 metres are 0.2. The
    // lower bound of 1 keeps an empty extent from dividing by zero.
    f.span = kSpanMetres / std::max(1.0f, map.Extent());
    f.center = f.has_player ? map.ToMap(f.player) : engine::Vec2(0.5f);
    if (Rotates()) f.rotation = CameraHeading();
    MapDrawing::Draw(map, f, view_);
    MapDrawing::Show(kMinimapSprite, view_, GetTransform(), "View");
    last_draw_ms_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Rotates by the heading, so the camera's own forward direction comes out as (0, 1). With the
// camera looking along +x the heading is 90 degrees, and a target toward +z comes out as (-1, 0),
// to the left.
engine::Vec2 Minimap::ArrowDirection(engine::Vec2 world_dir) {
    // Into camera space: right is x, ahead is y.
    float heading = CameraHeading();
    float c = std::cos(heading), s = std::sin(heading);
    return engine::Vec2(c * world_dir.x - s * world_dir.y, s * world_dir.x + c * world_dir.y);
}

// The arrow sits on the HUD's edge toward the target, as seen from the camera, with the
// distance beside it; it hides once the player stands at the target.
void Minimap::PlaceArrow() {
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    engine::Vec2 dir;
    float distance = 0;
    // A tip on screen lies where the arrow may ride, so the arrow waits for it.
    bool has = player && IslandMap::Get().TargetFrom(player->GetPosition(), dir, distance) && distance > 3 &&
               !HintPanel::IsShowing();
    CraftUiText::SetShown(GetTransform(), "Arrow", has);
    CraftUiText::SetShown(GetTransform(), "Distance", has);
    if (!has) return;
    engine::Vec2 screen = ArrowDirection(dir);
    TheUI* ui = TheUI::Get();
    // The fixed size stands in when there is no UI to ask.
    engine::Vec2 canvas = ui ? ui->GetCanvasSize() : engine::Vec2(1280, 720);
    // The arrow rides an ellipse around the middle of the screen, inside the HUD's bars and
    // clear of its corners at every aspect.
    engine::Vec2 half(std::clamp(canvas.x * 0.5f - 420, 140.0f, 320.0f),
                      std::max(100.0f, canvas.y * 0.5f - 150));
    engine::Vec2 at = screen * half;
    if (engine::Transform* a = GetTransform().Find("Arrow"))
        if (auto* rect = a->GetObject()->GetComponent<engine::UiRect>()) rect->SetAnchoredPosition(at);
    if (engine::Transform* d = GetTransform().Find("Distance"))
        if (auto* rect = d->GetObject()->GetComponent<engine::UiRect>())
            rect->SetAnchoredPosition(at - screen * 46.0f);
    std::string text = std::to_string(static_cast<int>(std::lround(distance))) + " m";
    CraftUiText::Set(GetTransform(), "Distance", text, text);
    // The arrow image points up; turn its picture by redrawing a small sprite.
    engine::Image& arrow = arrow_;
    int& last_angle = arrow_angle_;
    // Rounded to steps of 5 degrees, 47 becoming 45, so small turns do not redraw the sprite. Zero
    // is up and 90 is right. The starting value of arrow_angle_, 1000, matches no real angle and
    // so forces the first drawing.
    int angle = static_cast<int>(std::lround(std::atan2(screen.x, screen.y) * 180 / 3.14159265f / 5)) * 5;
    if (angle != last_angle || arrow.width == 0) {
        last_angle = angle;
        arrow.Resize(32, 32, engine::Image::Format::RGBA8);
        float rad = angle * 3.14159265f / 180;
        engine::Vec2 up(std::sin(rad), -std::cos(rad));  // pixels run down
        engine::Vec2 side(-up.y, up.x);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                engine::Vec2 p(x + 0.5f - 16, y + 0.5f - 16);
                float along = glm::dot(p, up), across = std::abs(glm::dot(p, side));
                // A triangle with its tip 13 pixels ahead of the middle and its base 9 behind,
                // where it is about 12 wide to each side. The base corners lie some 15 pixels out,
                // so the shape fits the 32 pixel square at any angle.
                bool in = along > -9 && along < 13 && across < (13 - along) * 0.55f;
                uint8_t* q = &arrow.pixels[(static_cast<size_t>(y) * 32 + x) * 4];
                q[0] = q[1] = q[2] = 255;
                q[3] = in ? 255 : 0;
            }
        MapDrawing::Show("Map.Arrow", arrow, GetTransform(), "Arrow");
    }
}

}  // namespace Kestrow
