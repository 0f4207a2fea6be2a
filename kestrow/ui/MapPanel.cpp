/*
 * Shows the island map in a panel that pauses the game while it is up, and lets the player pan,
 * zoom, pick and edit markers. Input comes in three ways: Update polls keys and sticks, click
 * handlers registered by name serve the buttons, and MapView passes on pointer events. They change
 * the shared view state (center_, zoom_, selected_) and set dirty_. The next Update of a visible
 * panel then calls Compose and RefreshList, so several changes in one frame cost one redraw. The
 * markers belong to IslandMap; the panel keeps only the selected id, with 0 for none.
 */
#include "kestrow/ui/MapPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/game/IslandMap.h"
#include "kestrow/game/MapDrawing.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/CraftUiText.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {
namespace {
MapPanel* g_map_panel = nullptr;
constexpr int kMapPanelRows = 8;
constexpr const char* kMapViewSprite = "Map.View";

// OnClickColour steps through these in order, and a new marker starts with the first.
const engine::Color kMapPanelColours[] = {{1, 0.85f, 0.2f, 1}, {0.9f, 0.25f, 0.2f, 1}, {0.3f, 0.8f, 0.35f, 1},
                                          {0.3f, 0.55f, 1, 1}, {0.8f, 0.4f, 0.9f, 1},  {1, 1, 1, 1}};

// The bool exists to run the lambda during static initialisation; the handlers are then known by
// these strings, so a method and its string must change together.
const bool kMapPanelMethods = [] {
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickClose", &MapPanel::OnClickClose);
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickMarkHere", &MapPanel::OnClickMarkHere);
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickTarget", &MapPanel::OnClickTarget);
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickColour", &MapPanel::OnClickColour);
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickRemove", &MapPanel::OnClickRemove);
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickRow", &MapPanel::OnClickRow);
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickZoomIn", &MapPanel::OnClickZoomIn);
    engine::UiMethods::Add<MapPanel>("MapPanel", "OnClickZoomOut", &MapPanel::OnClickZoomOut);
    return true;
}();

KESTROW_REGISTER_COMPONENT(MapPanel);
KESTROW_REGISTER_COMPONENT(MapView);

// Where a pointer lies across a rectangle, 0..1 from its bottom-left.
bool MapPanelAcross(const engine::UiRect& rect, engine::Vec2 screen, engine::Vec2& t) {
    engine::Vec2 local(0);
    if (!engine::UiSystem::ScreenPointToLocal(screen, rect, local)) return false;
    engine::Vec2 size = rect.RectMax() - rect.RectMin();
    // An empty rectangle is refused before the division below. The result is not clamped here.
    if (size.x <= 0 || size.y <= 0) return false;
    t = (local - rect.RectMin()) / size;
    return true;
}
}  // namespace

void MapPanel::Reflect(engine::TypeBuilder& t) { UIPanel::Reflect(t); }

void MapPanel::Awake() {
    UIPanel::Awake();
    g_map_panel = this;
    view_.Resize(kViewPixels, kViewPixels, engine::Image::Format::RGBA8);
}

void MapPanel::OnDestroy() {
    // Cleared only if it still points here, so the teardown of an old panel cannot wipe out a
    // newer one. The destructor repeats the test for the same reason.
    if (g_map_panel == this) g_map_panel = nullptr;
    // A panel destroyed while open would otherwise leave the game paused with nothing left to
    // resume it.
    if (paused_here_)
        if (TheGame* g = TheGame::Get()) g->UnpauseScripts();
}

MapPanel::~MapPanel() {
    if (g_map_panel == this) g_map_panel = nullptr;
}

MapPanel* MapPanel::Get() { return g_map_panel; }

// Returns whether the wanted state was reached: closing succeeds even when no panel was made,
// while opening fails without a map picture, without a UI to hang the panel on, or when the prefab
// yields no MapPanel.
bool MapPanel::SetOpen(bool open) {
    MapPanel* p = Get();
    if (!open) {
        if (p && p->IsVisible()) p->Hide(false);
        return true;
    }
    if (!IslandMap::Get().HasPicture() && !IslandMap::Get().Rebuild()) return false;
    if (!p) {
        TheUI* ui = TheUI::Get();
        if (!ui) return false;
        engine::Object* o = engine::UiPanels::Instantiate("UI/MapPanel", &ui->GetTransform());
        p = o ? o->GetComponent<MapPanel>() : nullptr;
        if (!p) {
            engine::Log::Warning("The map panel could not be made (UI/MapPanel)");
            if (o) engine::Object::Destroy(o);
            return false;
        }
    }
    // An open panel is not shown again, as Show would throw away the player's panning.
    if (!p->IsVisible()) p->Show(false);
    return true;
}

bool MapPanel::IsOpen() { return Get() && Get()->IsVisible(); }

void MapPanel::Toggle() { SetOpen(!IsOpen()); }

void MapPanel::Show(bool instant) {
    UIPanel::Show(instant);
    // The view starts on the player, at the zoom it was left at.
    if (PlayerCharacter* p = PlayerCharacter::GetFirst()) center_ = IslandMap::Get().ToMap(p->GetPosition());
    // Needed after the line above, since a player near the shore would put part of the view
    // outside the map.
    KeepInside();
    // Paused as scripts pause it, so the pause panel stays closed under the map.
    TheGame* game = TheGame::Get();
    // paused_here_ records that the pause is this panel's own. If the game was paused already,
    // Hide leaves that pause in place.
    if (game && !game->IsPaused()) {
        game->PauseScripts();
        paused_here_ = true;
    }
    dirty_ = true;
    Compose();
    RefreshList();
}

void MapPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    if (paused_here_) {
        paused_here_ = false;
        if (TheGame* g = TheGame::Get()) g->UnpauseScripts();
    }
}

void MapPanel::Update() {
    UIPanel::Update();
    if (!IsVisible()) return;
    // Keys: M or Escape close (Escape then pauses nothing); +/- zoom; the arrows pan.
    using engine::Input;
    using engine::Key;
    bool pause_pressed = false;
    // The press is taken from every control, not just the first, so that the interface, which acts
    // later in the frame, does not open the pause panel on the same key. A hidden map returned
    // above and leaves the press alone.
    for (PlayerControls* c : PlayerControls::GetAll()) {
        pause_pressed = pause_pressed || c->IsPressPause();
        c->press_pause = false;
    }
    if (pause_pressed || KeyBindings::Down("map")) {
        Hide(false);
        return;
    }
    // The stick (or the movement keys) pans and the look stick's vertical zooms, for pads.
    engine::Vec2 pan(0);
    float zoom = 0;
    if (PlayerControls* c = PlayerControls::GetFirst()) {
        pan += c->GetMove();
        zoom += c->freelook.y;
    }
    // The dead zone of 0.2 ignores stick drift. A full push gives 4 steps a second, about 2.4
    // times the zoom (1.25 to the 4th). Unscaled time is used here and for panning because the
    // game is paused under the map.
    if (std::abs(zoom) > 0.2f) Zoom(zoom * 4 * engine::Time::UnscaledDeltaTime());
    if (Input::GetKey(Key::LeftArrow)) pan.x -= 1;
    if (Input::GetKey(Key::RightArrow)) pan.x += 1;
    if (Input::GetKey(Key::UpArrow)) pan.y += 1;
    if (Input::GetKey(Key::DownArrow)) pan.y -= 1;
    // The speed is 0.6 of the view's width a second at any zoom, because Pan divides by zoom_.
    if (pan != engine::Vec2(0)) Pan(pan * (0.6f * engine::Time::UnscaledDeltaTime()));
    if (Input::GetKeyDown(Key::Equals) || Input::GetKeyDown(Key::KeypadPlus)) Zoom(1);
    if (Input::GetKeyDown(Key::Minus) || Input::GetKeyDown(Key::KeypadMinus)) Zoom(-1);

    const IslandMap& map = IslandMap::Get();
    // Compose stores the values compared here, so a change made elsewhere triggers one redraw and
    // not one each frame.
    if (map.FogRevision() != fog_seen_ || map.Markers().size() != markers_seen_ ||
        map.TargetId() != target_seen_)
        dirty_ = true;
    if (dirty_) {
        Compose();
        RefreshList();
    }
}

// The view spans 1 / zoom_ of the map around center_. At zoom 2 with the centre at 0.5, the right
// edge (t.x = 1) lies at 0.5 + 0.5 / 2 = 0.75.
engine::Vec2 MapPanel::ViewToMap(engine::Vec2 t) const { return center_ + (t - engine::Vec2(0.5f)) / zoom_; }

void MapPanel::Pan(engine::Vec2 view_delta) {
    center_ += view_delta / zoom_;
    KeepInside();
    dirty_ = true;
}

// The view never leaves the island's square: at the widest zoom it shows all of it.
void MapPanel::KeepInside() {
    // Half the visible span: at zoom 4 it is 0.125, so the centre may run from 0.125 to 0.875. At
    // zoom 1 both limits meet at 0.5. This relies on zoom_ staying at 1 or more, which Zoom
    // ensures; below that the limits would cross.
    float half = 0.5f / zoom_;
    center_ = glm::clamp(center_, engine::Vec2(half), engine::Vec2(1 - half));
}

// Steps may be fractional or negative. Each whole one multiplies the zoom by 1.25, so eight from 1
// give about 5.96 and a ninth stops at kMaxZoom.
void MapPanel::Zoom(float steps) {
    float z = std::clamp(zoom_ * std::pow(1.25f, steps), 1.0f, kMaxZoom);
    // At a limit nothing changes, so no redraw is asked for.
    if (z == zoom_) return;
    zoom_ = z;
    KeepInside();
    dirty_ = true;
}

void MapPanel::PickAt(engine::Vec2 view_t) {
    engine::Vec2 at = ViewToMap(view_t);
    const IslandMap& map = IslandMap::Get();
    int best = 0;
    // In map fractions, hence the division: 0.04 at zoom 1 and 0.01 at zoom 4 cover the same width
    // on the view. Being also the first best distance, it leaves best at 0 when no marker is near,
    // and such a tap clears the selection.
    float best_d = 0.04f / zoom_;  // within a finger's width on the view
    for (const IslandMap::Marker& m : map.Markers()) {
        float d = glm::length(map.ToMap(m.pos) - at);
        if (d < best_d) {
            best_d = d;
            best = m.id;
        }
    }
    selected_ = best;
    dirty_ = true;
}

void MapPanel::OnClickClose() { Hide(false); }
void MapPanel::OnClickZoomIn() { Zoom(1); }
void MapPanel::OnClickZoomOut() { Zoom(-1); }

// Puts the marker at the middle of the view, which is the player's place only until the map is
// panned.
void MapPanel::OnClickMarkHere() {
    IslandMap& map = IslandMap::Get();
    int n = static_cast<int>(map.Markers().size()) + 1;
    std::string name = LanguageTexts::Get("map.marker.new");
    auto at = name.find("{n}");
    if (at != std::string::npos) name.replace(at, 3, std::to_string(n));
    Vec3 pos = map.ToWorld(center_);
    int id = map.AddMarker(name, pos, kMapPanelColours[0]);
    // Without a valid id from AddMarker the earlier selection stays.
    if (id > 0) selected_ = id;
    dirty_ = true;
}

void MapPanel::OnClickTarget() {
    IslandMap& map = IslandMap::Get();
    if (!selected_) return;
    // Acts as a switch: pressing it on the current target sets 0, which means no target.
    map.SetTarget(map.TargetId() == selected_ ? 0 : selected_);
    dirty_ = true;
}

void MapPanel::OnClickColour() {
    IslandMap& map = IslandMap::Get();
    const IslandMap::Marker* m = map.FindMarker(selected_);
    if (!m) return;
    // A colour that is not in the table falls back to the first one, and the last wraps round: (5
    // + 1) % 6 = 0.
    size_t n = std::size(kMapPanelColours), next = 0;
    for (size_t i = 0; i < n; ++i)
        if (kMapPanelColours[i] == m->color) next = (i + 1) % n;
    map.RecolourMarker(selected_, kMapPanelColours[next]);
    dirty_ = true;
}

void MapPanel::OnClickRemove() {
    if (IslandMap::Get().RemoveMarker(selected_)) selected_ = 0;
    dirty_ = true;
}

void MapPanel::OnClickRow(int row) {
    const auto& markers = IslandMap::Get().Markers();
    // Rows follow the order of Markers(), as RefreshList fills them; a click on a row without a
    // marker is ignored.
    if (row < 0 || row >= static_cast<int>(markers.size())) return;
    selected_ = markers[static_cast<size_t>(row)].id;
    center_ = IslandMap::Get().ToMap(markers[static_cast<size_t>(row)].pos);
    KeepInside();
    dirty_ = true;
}

// Redraws the picture from the current state. The flag and the seen values are updated together
// with it, so Update compares against what is on screen.
void MapPanel::Compose() {
    dirty_ = false;
    const IslandMap& map = IslandMap::Get();
    fog_seen_ = map.FogRevision();
    markers_seen_ = map.Markers().size();
    target_seen_ = map.TargetId();
    MapDrawing::Frame frame;
    frame.center = center_;
    frame.span = 1 / zoom_;
    frame.round = false;
    frame.selected = selected_;
    MapDrawing::FillFromGame(frame, 0);
    MapDrawing::Draw(map, frame, view_);
    MapDrawing::Show(kMapViewSprite, view_, GetTransform(), "Window/View");
}

void MapPanel::RefreshList() {
    const IslandMap& map = IslandMap::Get();
    engine::Transform& root = GetTransform();
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    const auto& markers = map.Markers();
    // Only the first kMapPanelRows markers get a row; a ninth can still be picked on the picture.
    for (int i = 0; i < kMapPanelRows; ++i) {
        std::string path = "Window/List/Row" + std::to_string(i);
        bool shown = i < static_cast<int>(markers.size());
        CraftUiText::SetShown(root, path, shown);
        if (!shown) continue;
        const IslandMap::Marker& m = markers[static_cast<size_t>(i)];
        std::string line = (m.id == map.TargetId() ? "> " : "") + m.name;
        if (p)
            line += "  " +
                    std::to_string(static_cast<int>(std::lround(glm::distance(p->GetPosition(), m.pos)))) +
                    " m";
        // The line goes in twice because Set takes one text per language and this one suits both.
        CraftUiText::Set(root, path + "/Label", line, line);
        CraftUiText::SetColor(root, path + "/Label",
                              m.id == selected_ ? engine::Color(1, 0.9f, 0.4f, 1) : m.color);
    }
    std::string explored = LanguageTexts::Get("map.explored");
    auto at = explored.find("{n}");
    if (at != std::string::npos)
        explored.replace(at, 3, std::to_string(static_cast<int>(std::lround(map.ExploredFraction() * 100))));
    CraftUiText::Set(root, "Window/Explored", explored, explored);
    // Looked up instead of testing selected_ against 0, so the buttons also go grey when the
    // selected marker no longer exists.
    bool has = map.FindMarker(selected_) != nullptr;
    CraftUiText::SetInteractable(root, "Window/Target", has);
    CraftUiText::SetInteractable(root, "Window/Colour", has);
    CraftUiText::SetInteractable(root, "Window/Remove", has);
}

void MapView::Reflect(engine::TypeBuilder&) { (void)kMapPanelMethods; }

void MapView::OnDrag(const engine::UiPointerEvent& e) {
    MapPanel* panel = MapPanel::Get();
    auto* rect = GetObject()->GetComponent<engine::UiRect>();
    engine::Vec2 a, b;
    if (!panel || !rect || !MapPanelAcross(*rect, e.position, a) ||
        !MapPanelAcross(*rect, e.position - e.delta, b))
        return;
    // b is where the pointer was before this move. A drag from 0.5 to 0.6 gives -0.1, so the
    // centre moves left and the picture right.
    panel->Pan(b - a);  // the picture follows the finger
}

void MapView::OnScroll(const engine::UiPointerEvent& e) {
    if (MapPanel* panel = MapPanel::Get()) panel->Zoom(e.wheel);
}

void MapView::OnPointerClick(const engine::UiPointerEvent& e) {
    MapPanel* panel = MapPanel::Get();
    auto* rect = GetObject()->GetComponent<engine::UiRect>();
    engine::Vec2 t;
    if (panel && rect && MapPanelAcross(*rect, e.position, t)) panel->PickAt(t);
}

}  // namespace Kestrow
