#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "kestrow/game/CompanionWatch.h"

namespace Kestrow {

using engine::Vec2;
using engine::Vec3;

// What the player knows of his island: a picture drawn once from the world itself (zones by
// biome, lakes, the shore, the sea), the parts he has walked near, his markers and the one he
// is heading for. One per running game; rebuilt when the scene or the world seed changes.
class IslandMap : public engine::System {
public:
    static constexpr int kPictureSize = 256;
    static constexpr int kFogCells = 64;
    static constexpr float kRevealRadius = 18;  // metres the player sees around him
    static constexpr int kMaxMarkers = 64;
    static constexpr size_t kMaxNameLength = 32;

    enum class MarkerKind { Player = 0, Bed = 1, Death = 2 };
    struct Marker {
        int id = 0;
        std::string name;
        Vec3 pos{0};
        engine::Color color{1, 0.85f, 0.2f, 1};
        MarkerKind kind = MarkerKind::Player;
    };
    // A thing drawn over the picture: the cave entrance and the player's constructions.
    enum class IconKind { Camp = 0, Fire = 1, Bed = 2, Chest = 3, Building = 4, Exit = 5 };
    struct Icon {
        IconKind kind = IconKind::Building;
        Vec3 pos{0};
    };

    static IslandMap& Get();
    static void Install();

    // Draws the picture of the running scene. False when the scene has no island (menus).
    bool Rebuild();
    bool HasPicture() const { return has_picture_; }
    const engine::Image& Picture() const { return picture_; }
    // The square of the world the picture covers (x-z).
    Vec2 Origin() const { return origin_; }
    float Extent() const { return extent_; }
    // World point to 0..1 across the picture ((0,0) the south-west corner), and back.
    Vec2 ToMap(const Vec3& p) const;
    Vec3 ToWorld(Vec2 t) const;

    // Fog: true where the player has been near.
    void Reveal(const Vec3& pos, float radius = kRevealRadius);
    bool IsExplored(const Vec3& pos) const;
    bool IsCellExplored(int cx, int cz) const { return fog_[static_cast<size_t>(cz) * kFogCells + cx] != 0; }
    // Share of the island's land and lakes seen, 0..1.
    float ExploredFraction() const;
    // Bumped whenever the fog changes, so a drawn overlay knows to redraw.
    uint32_t FogRevision() const { return fog_revision_; }

    // Markers. Names are cut to kMaxNameLength; -1 or false when refused.
    int AddMarker(const std::string& name, const Vec3& pos, const engine::Color& color,
                  MarkerKind kind = MarkerKind::Player);
    bool RenameMarker(int id, const std::string& name);
    bool RecolourMarker(int id, const engine::Color& color);
    bool RemoveMarker(int id);
    bool SetTarget(int id);  // 0 clears
    const std::vector<Marker>& Markers() const { return markers_; }
    const Marker* FindMarker(int id) const;
    const Marker* Target() const { return FindMarker(target_); }
    int TargetId() const { return target_; }
    // Direction (x-z, unit) and distance from a point to the target; false without one.
    bool TargetFrom(const Vec3& from, Vec2& dir, float& distance) const;

    std::vector<Icon> Icons() const;

    // Per-save state: fog, markers, target. FromJson takes what it can and keeps the rest
    // default, so a damaged section never stops a load.
    nlohmann::json ToJson() const;
    bool FromJson(const nlohmann::json& j, std::string* error = nullptr);
    void Clear();

    // Per frame: follows the scene, clears fog around the player, keeps the bed and death
    // markers where they are.
    void OnEndFrame() override;

private:
    void FollowSavedGame();
    uint64_t Revision() const { return markers_revision_ * 1000003 + fog_revision_; }
    void DrawGenerated();
    void DrawAuthored();
    void DrawShore();
    void FollowAutomaticMarkers();
    void SetAutomatic(MarkerKind kind, const std::string& name, const Vec3& pos, const engine::Color& color);

    engine::Image picture_;
    bool has_picture_ = false;
    std::vector<uint8_t> land_;  // per fog cell: 1 when any land or lake lies in it
    Vec2 origin_{-100, -100};
    float extent_ = 200;
    std::string scene_;
    int seed_ = 0;
    const void* world_ = nullptr;  // the generator or terrain the picture was drawn from

    std::vector<uint8_t> fog_ = std::vector<uint8_t>(kFogCells * kFogCells, 0);
    uint32_t fog_revision_ = 1;
    int last_cell_ = -1;
    std::vector<Marker> markers_;
    int next_id_ = 1;
    int target_ = 0;
    bool was_dead_ = false;
    uint64_t markers_revision_ = 0;
    uint64_t stored_ = 0;
    CompanionWatch watch_;
};

}  // namespace Kestrow
