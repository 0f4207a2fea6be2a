/*
 * Keeps the map of the island: a drawn picture, a grid of explored cells, and the markers with
 * their chosen target. OnEndFrame drives it all: it syncs with the saved game, redraws the picture
 * when the scene, world or seed changes, clears fog around the player and updates the automatic
 * markers. Rebuild sets origin_ and extent_ through one of two drawing methods, and every
 * conversion between world and map rests on them. Picture rows run from north to south while fog
 * rows run from south to north, so code that crosses between the two must flip the row. Fog and
 * markers go to the save, the picture does not.
 */
#include "kestrow/game/IslandMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/Minimap.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/ExitZone.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/IslandTerrain.h"
#include "kestrow/world/gen/WorldGenerator.h"

namespace Kestrow {
namespace {

struct Rgb {
    float r, g, b;
};
const Rgb kSeaDeep{0.10f, 0.27f, 0.45f};
const Rgb kSeaShallow{0.20f, 0.48f, 0.66f};
const Rgb kLake{0.24f, 0.56f, 0.74f};
const Rgb kSand{0.86f, 0.80f, 0.58f};
const Rgb kRock{0.55f, 0.53f, 0.50f};

uint8_t IslandMapByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Pixels are four bytes each, row after row, so the picture must already have its RGBA8 size. The
// caller keeps x and y within it, as nothing is checked here.
void IslandMapPut(engine::Image& img, int x, int y, Rgb c) {
    uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    p[0] = IslandMapByte(c.r);
    p[1] = IslandMapByte(c.g);
    p[2] = IslandMapByte(c.b);
    p[3] = 255;
}

Rgb IslandMapGet(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

Rgb IslandMapMix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Picture pixel classes, kept beside the colours so the shore and the fog's land mask can
// be found without drawing again.
enum IslandMapClass : uint8_t { kSeaClass = 0, kLakeClass = 1, kLandClass = 2 };

// One buffer shared by the drawing methods, DrawShore and Rebuild. It holds the classes of the
// latest drawing only, and Rebuild must size it before anything is drawn.
std::vector<uint8_t>& IslandMapClasses() {
    static std::vector<uint8_t> classes;
    return classes;
}

// Ids not listed here still get an icon, the general building one.
IslandMap::IconKind IconOf(const std::string& id) {
    if (id == "campfire" || id == "furnace") return IslandMap::IconKind::Fire;
    if (id == "bed") return IslandMap::IconKind::Bed;
    if (id == "tent") return IslandMap::IconKind::Camp;
    if (id == "storage_chest") return IslandMap::IconKind::Chest;
    return IslandMap::IconKind::Building;
}

std::string CutName(const std::string& name) {
    if (name.size() <= IslandMap::kMaxNameLength) return name;
    // Never cut inside a UTF-8 sequence.
    size_t n = IslandMap::kMaxNameLength;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) n--;
    return name.substr(0, n);
}

// Refuses empty names and ASCII control characters. Bytes of 0x80 and above pass, so UTF-8 names
// are accepted.
bool ValidName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

IslandMap& IslandMap::Get() {
    static IslandMap instance;
    return instance;
}

void IslandMap::Install() {
    IslandMap& m = Get();
    engine::World::RemoveSystem(&m);
    engine::World::AddSystem(&m);
}

// Maps the world square to 0..1 on both axes, with z becoming y and growing northwards. With
// origin -100 and extent 200, x = 50 gives 0.75. Positions off the map fall outside 0..1 and are
// not clamped.
Vec2 IslandMap::ToMap(const Vec3& p) const {
    return Vec2((p.x - origin_.x) / extent_, (p.z - origin_.y) / extent_);
}

Vec3 IslandMap::ToWorld(Vec2 t) const {
    return Vec3(origin_.x + t.x * extent_, 0, origin_.y + t.y * extent_);
}

// Returns false with has_picture_ off when there is nothing to draw from yet. The fog and the
// markers are left alone, since they belong to the saved game and not to the picture.
bool IslandMap::Rebuild() {
    WorldGenerator* gen = WorldGenerator::Get();
    IslandTerrain* terrain = IslandTerrain::Main();
    has_picture_ = false;
    // Recorded before any early return, so OnEndFrame does not see a changed world, and try again,
    // on every frame.
    world_ = gen ? static_cast<const void*>(gen) : static_cast<const void*>(terrain);
    if (!world_) return false;
    picture_.Resize(kPictureSize, kPictureSize, engine::Image::Format::RGBA8);
    IslandMapClasses().assign(static_cast<size_t>(kPictureSize) * kPictureSize, kSeaClass);
    if (gen && !gen->zones.empty())
        DrawGenerated();
    else if (terrain)
        DrawAuthored();
    else
        return false;
    // The shore needs the finished classes of the whole picture, so it comes after either drawing
    // method.
    DrawShore();

    land_.assign(kFogCells * kFogCells, 0);
    const int per = kPictureSize / kFogCells;
    const auto& classes = IslandMapClasses();
    // One pixel that is not sea makes its whole fog cell land, and lakes count as land here. The
    // row is flipped: with 256 pixels and 64 cells, per is 4, and picture row 0 falls in fog row
    // 63, the northernmost.
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x)
            if (classes[static_cast<size_t>(y) * kPictureSize + x] != kSeaClass)
                land_[static_cast<size_t>((kPictureSize - 1 - y) / per) * kFogCells + x / per] = 1;
    // The new revision is given only once the pixels are final.
    picture_.revision = engine::Image::NextRevision();
    has_picture_ = true;
    return true;
}

// Zones are filled row by row from their polygons: a hundred polygons cost far less than
// asking which zone holds each of 65,536 pixels.
void IslandMap::DrawGenerated() {
    WorldGenerator* gen = WorldGenerator::Get();
    float m = gen->map_size;
    // map_size is half the width: 100 gives a square from -100 to 100, with an extent of 200.
    origin_ = Vec2(-m, -m);
    extent_ = 2 * m;
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) IslandMapPut(picture_, x, y, kSeaDeep);
    auto& classes = IslandMapClasses();
    for (const auto& ref : gen->zones) {
        BiomeZone* zone = ref.get();
        // Fewer than three points enclose no area, so such a zone is skipped. Where zones overlap,
        // the later one in the list is drawn over the earlier.
        if (!zone || zone->points.size() < 3) continue;
        Rgb land{0.45f, 0.7f, 0.3f};
        bool water = false;
        if (zone->data) {
            land = {zone->data->floor_color.r, zone->data->floor_color.g, zone->data->floor_color.b};
            water = zone->data->is_water;
        }
        const auto& pts = zone->points;
        for (int y = 0; y < kPictureSize; ++y) {
            // Picture rows run north to south; row y samples the middle of its band.
            float wz = origin_.y + (kPictureSize - 1 - y + 0.5f) / kPictureSize * extent_;
            std::vector<float> xs;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Vec3 &a = pts[i], &b = pts[j];
                // Keeps only edges that cross the row. Treating a point exactly on the row as
                // below it counts a shared corner once, and it also drops level edges, so the
                // division below never has a zero divisor.
                if ((a.z > wz) == (b.z > wz)) continue;
                xs.push_back(a.x + (wz - a.z) / (b.z - a.z) * (b.x - a.x));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up as entry and exit, which also fills polygons with dents
            // correctly.
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Takes the pixels whose centres lie between the two crossings. Crossings at 10.2
                // and 13.7 pixels give ceil(9.7) = 10 and floor(13.2) = 13, so pixels 10 to 13 are
                // filled. Neighbouring zones thus meet without a gap.
                int x0 = static_cast<int>(std::ceil((xs[k] - origin_.x) / extent_ * kPictureSize - 0.5f));
                int x1 =
                    static_cast<int>(std::floor((xs[k + 1] - origin_.x) / extent_ * kPictureSize - 0.5f));
                x0 = std::max(x0, 0);
                x1 = std::min(x1, kPictureSize - 1);
                for (int x = x0; x <= x1; ++x) {
                    IslandMapPut(picture_, x, y, water ? kLake : land);
                    classes[static_cast<size_t>(y) * kPictureSize + x] = water ? kLakeClass : kLandClass;
                }
            }
        }
    }
}

void IslandMap::DrawAuthored() {
    IslandTerrain* t = IslandTerrain::Main();
    // The object's position is taken as the south-west corner of the terrain, so the map grows
    // from it in x and z. In a generated world the origin is instead found from the centre.
    Vec3 corner = t->GetObject() ? t->GetObject()->GetTransform().Position() : Vec3(0);
    origin_ = Vec2(corner.x, corner.z);
    extent_ = t->size;
    auto& classes = IslandMapClasses();
    for (int y = 0; y < kPictureSize; ++y) {
        float wz = origin_.y + (kPictureSize - 1 - y + 0.5f) / kPictureSize * extent_;
        for (int x = 0; x < kPictureSize; ++x) {
            float wx = origin_.x + (x + 0.5f) / kPictureSize * extent_;
            float h = t->HeightAt(wx, wz);
            Rgb c;
            uint8_t cls = kLandClass;
            // The margin of 1.5 past the radius takes in the lake's edge, and the height test then
            // leaves out any bank that rises above the water.
            bool in_lake = t->lake_radius > 0 &&
                           glm::length(Vec2(wx, wz) - t->lake_center) < t->lake_radius + 1.5f &&
                           h < t->lake_level;
            // Sea is tested before the lake, so ground below zero is sea even within the lake's
            // radius. The colour reaches its deepest at 4 below: a height of -2 gives an even mix.
            if (h < 0) {
                c = IslandMapMix(kSeaShallow, kSeaDeep, std::min(1.0f, -h / 4));
                cls = kSeaClass;
            } else if (in_lake) {
                c = kLake;
                cls = kLakeClass;
            } else if (h < 0.5f) {
                c = kSand;
            } else {
                // Higher ground is drawn lighter, then rocky, so hills read at a glance.
                float k = std::clamp(h / std::max(1.0f, t->land_height * 3), 0.0f, 1.0f);
                c = IslandMapMix(Rgb{0.36f, 0.62f, 0.28f}, Rgb{0.58f, 0.72f, 0.36f}, k);
                if (h > t->land_height * 2.5f) c = IslandMapMix(c, kRock, 0.6f);
            }
            IslandMapPut(picture_, x, y, c);
            classes[static_cast<size_t>(y) * kPictureSize + x] = cls;
        }
    }
}

// Land that touches the sea is drawn as a beach line, water that touches land lighter.
void IslandMap::DrawShore() {
    const auto& classes = IslandMapClasses();
    // Clamping makes a pixel on the picture's border compare with itself, so the border is never
    // taken for a shore.
    auto cls = [&](int x, int y) {
        x = std::clamp(x, 0, kPictureSize - 1);
        y = std::clamp(y, 0, kPictureSize - 1);
        return classes[static_cast<size_t>(y) * kPictureSize + x];
    };
    engine::Image out = picture_;
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) {
            uint8_t c = cls(x, y);
            bool edge = false;
            for (int d = 0; d < 4 && !edge; ++d) {
                static const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                // Any difference of class counts, so land beside a lake gets the beach colour too,
                // and a lake pixel touching land is lightened like the sea.
                edge = cls(x + dx[d], y + dy[d]) != c;
            }
            if (!edge) continue;
            Rgb was = IslandMapGet(picture_, x, y);
            IslandMapPut(
                out, x, y,
                c == kLandClass ? IslandMapMix(was, kSand, 0.7f) : IslandMapMix(was, kSeaShallow, 0.6f));
        }
    picture_.pixels.swap(out.pixels);
}

// Clears the fog in every cell that the circle around pos may touch, and expects origin_ and
// extent_ to be set by a drawing.
void IslandMap::Reveal(const Vec3& pos, float radius) {
    float cell = extent_ / kFogCells;
    Vec2 t = ToMap(pos);
    int cx = static_cast<int>(std::floor(t.x * kFogCells));
    int cz = static_cast<int>(std::floor(t.y * kFogCells));
    int r = static_cast<int>(std::ceil(radius / cell));
    bool changed = false;
    for (int z = cz - r; z <= cz + r; ++z)
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || z < 0 || x >= kFogCells || z >= kFogCells) continue;
            Vec2 mid(origin_.x + (x + 0.5f) * cell, origin_.y + (z + 0.5f) * cell);
            // The extra half cell takes in cells whose centre lies just outside the circle. With
            // cells of 4 and a radius of 10, r is 3 and centres up to 12 away are cleared.
            if (glm::length(mid - Vec2(pos.x, pos.z)) > radius + cell * 0.5f) continue;
            uint8_t& f = fog_[static_cast<size_t>(z) * kFogCells + x];
            if (!f) changed = true;
            f = 1;
        }
    // Walking through explored ground leaves the revision alone, so it causes no new save of the
    // map.
    if (changed) fog_revision_++;
}

bool IslandMap::IsExplored(const Vec3& pos) const {
    Vec2 t = ToMap(pos);
    // floor, unlike a plain cast, sends a position just off the map to a negative cell: -0.64
    // becomes -1 and is refused, where a cast would give cell 0.
    int cx = static_cast<int>(std::floor(t.x * kFogCells)),
        cz = static_cast<int>(std::floor(t.y * kFogCells));
    if (cx < 0 || cz < 0 || cx >= kFogCells || cz >= kFogCells) return false;
    return IsCellExplored(cx, cz);
}

// Counts only land cells, so open sea does not hold the figure down. Before the first picture
// land_ is empty and every cell counts; a map without land gives 0.
float IslandMap::ExploredFraction() const {
    int land = 0, seen = 0;
    for (size_t i = 0; i < fog_.size(); ++i) {
        bool is_land = land_.empty() || land_[i];
        if (!is_land) continue;
        land++;
        seen += fog_[i] ? 1 : 0;
    }
    return land ? static_cast<float>(seen) / land : 0;
}

// Returns the new id, or -1 when the name is not valid, the position is not finite or the list is
// full. A long name is cut, not refused.
int IslandMap::AddMarker(const std::string& name, const Vec3& pos, const engine::Color& color,
                         MarkerKind kind) {
    if (!ValidName(name) || !std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z))
        return -1;
    if (static_cast<int>(markers_.size()) >= kMaxMarkers) return -1;
    Marker m;
    // Ids start at 1 and are not used again after a removal, which leaves 0 free to mean no
    // target.
    m.id = next_id_++;
    m.name = CutName(name);
    m.pos = pos;
    m.color = color;
    m.kind = kind;
    markers_.push_back(m);
    markers_revision_++;
    return m.id;
}

bool IslandMap::RenameMarker(int id, const std::string& name) {
    if (!ValidName(name)) return false;
    for (Marker& m : markers_)
        if (m.id == id) {
            m.name = CutName(name);
            markers_revision_++;
            return true;
        }
    return false;
}

bool IslandMap::RecolourMarker(int id, const engine::Color& color) {
    for (Marker& m : markers_)
        if (m.id == id) {
            m.color = color;
            markers_revision_++;
            return true;
        }
    return false;
}

bool IslandMap::RemoveMarker(int id) {
    auto it = std::find_if(markers_.begin(), markers_.end(), [&](const Marker& m) { return m.id == id; });
    if (it == markers_.end()) return false;
    markers_.erase(it);
    // The target must always name an existing marker, so it is cleared together with the one it
    // points at.
    if (target_ == id) target_ = 0;
    markers_revision_++;
    return true;
}

// An id of 0 clears the target. An unknown id is refused and leaves the present target in place.
bool IslandMap::SetTarget(int id) {
    if (id == 0) {
        target_ = 0;
        markers_revision_++;
        return true;
    }
    if (!FindMarker(id)) return false;
    target_ = id;
    markers_revision_++;
    return true;
}

// The pointer leads into markers_, so it must not be kept across an add, a remove or a Clear.
const IslandMap::Marker* IslandMap::FindMarker(int id) const {
    for (const Marker& m : markers_)
        if (m.id == id) return &m;
    return nullptr;
}

// Works on the ground plane and ignores height. A target 3 east and 4 north gives a distance of 5
// and a direction of (0.6, 0.8). Without a target it returns false and leaves both outputs
// untouched.
bool IslandMap::TargetFrom(const Vec3& from, Vec2& dir, float& distance) const {
    const Marker* t = Target();
    if (!t) return false;
    Vec2 d(t->pos.x - from.x, t->pos.z - from.z);
    distance = glm::length(d);
    // Almost on top of the target the direction is set to zero, as dividing by so small a distance
    // would give a meaningless one.
    dir = distance > 1e-4f ? d / distance : Vec2(0);
    return true;
}

std::vector<IslandMap::Icon> IslandMap::Icons() const {
    std::vector<Icon> icons;
    for (Construction* c : Construction::GetAll()) {
        if (!c->GetObject() || !c->data) continue;
        icons.push_back({IconOf(c->data->id), c->GetObject()->GetTransform().Position()});
    }
    for (ExitZone* e : ExitZone::All())
        if (e->GetObject() && e->GetObject()->ActiveInHierarchy())
            icons.push_back({IconKind::Exit, e->GetObject()->GetTransform().Position()});
    return icons;
}

nlohmann::json IslandMap::ToJson() const {
    // The fog packs into a hex string of bits: 512 bytes as 1 KB of text.
    std::string bits;
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < fog_.size(); i += 4) {
        int v = 0;
        // Four cells make one digit, the first cell in the lowest bit: cells 1, 0, 1, 1 give 1 + 4
        // + 8 = 13, written as d. FromJson unpacks them in the same order.
        for (int b = 0; b < 4; ++b) v |= (fog_[i + b] ? 1 : 0) << b;
        bits += hex[v];
    }
    nlohmann::json markers = nlohmann::json::array();
    for (const Marker& m : markers_)
        markers.push_back({{"id", m.id},
                           {"name", m.name},
                           {"pos", {m.pos.x, m.pos.y, m.pos.z}},
                           {"color", {m.color.r, m.color.g, m.color.b, m.color.a}},
                           {"kind", static_cast<int>(m.kind)}});
    return {{"version", 1}, {"fog", bits}, {"markers", markers}, {"target", target_}, {"next_id", next_id_}};
}

// Replaces the whole state. A section of the wrong shape fails as a whole and leaves the map
// empty, with the reason in error if one was passed. Absent parts are allowed and keep their
// cleared values.
bool IslandMap::FromJson(const nlohmann::json& j, std::string* error) {
    Clear();
    // Clears again because the fog or some markers may already have been read when the fault is
    // found.
    auto fail = [&](const std::string& why) {
        Clear();
        if (error) *error = why;
        return false;
    };
    if (!j.is_object()) return fail("the map section is not an object");
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() != 1)
        return fail("the map section has an unknown version");
    if (j.contains("fog")) {
        if (!j["fog"].is_string()) return fail("fog is not a string");
        const std::string& bits = j["fog"].get_ref<const std::string&>();
        if (bits.size() != fog_.size() / 4) return fail("fog has the wrong size");
        for (size_t i = 0; i < bits.size(); ++i) {
            char c = bits[i];
            // Only lower-case digits are accepted, which is what ToJson writes.
            int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (v < 0) return fail("fog holds a character that is no hex digit");
            for (int b = 0; b < 4; ++b) fog_[i * 4 + b] = (v >> b) & 1;
        }
    }
    if (j.contains("markers")) {
        if (!j["markers"].is_array()) return fail("markers is not a list");
        for (const auto& m : j["markers"]) {
            if (!m.is_object() || !m.contains("id") || !m["id"].is_number_integer() || !m.contains("name") ||
                !m["name"].is_string() || !m.contains("pos") || !m["pos"].is_array() || m["pos"].size() != 3)
                return fail("a marker lacks its id, name or position");
            for (const auto& v : m["pos"])
                if (!v.is_number() || !std::isfinite(v.get<double>()))
                    return fail("a marker's position is no number");
            Marker k;
            k.id = m["id"].get<int>();
            k.name = CutName(m["name"].get<std::string>());
            k.pos = Vec3(m["pos"][0].get<float>(), m["pos"][1].get<float>(), m["pos"][2].get<float>());
            if (m.contains("color") && m["color"].is_array() && m["color"].size() == 4) {
                float c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] =
                        m["color"][i].is_number() ? std::clamp(m["color"][i].get<float>(), 0.0f, 1.0f) : 1.0f;
                k.color = engine::Color(c[0], c[1], c[2], c[3]);
            }
            if (m.contains("kind") && m["kind"].is_number_integer()) {
                // A kind out of range is ignored and the marker keeps its default kind, so one odd
                // value does not cost the player the marker.
                int kind = m["kind"].get<int>();
                if (kind >= 0 && kind <= 2) k.kind = static_cast<MarkerKind>(kind);
            }
            // These markers are skipped one by one, without failing the load: ids below 1,
            // repeated ids, names that are not valid, and those past the limit.
            if (k.id <= 0 || FindMarker(k.id) || !ValidName(k.name) ||
                static_cast<int>(markers_.size()) >= kMaxMarkers)
                continue;
            markers_.push_back(k);
            // Keeps new ids clear of loaded ones: after ids 3 and 7 the next is 8. The saved
            // next_id can then only raise this, which also protects the ids of removed markers.
            next_id_ = std::max(next_id_, k.id + 1);
        }
    }
    if (j.contains("next_id") && j["next_id"].is_number_integer())
        next_id_ = std::max(next_id_, j["next_id"].get<int>());
    // Must follow the markers, because SetTarget refuses an id it cannot find. A target whose
    // marker was skipped leaves none set.
    if (j.contains("target") && j["target"].is_number_integer()) SetTarget(j["target"].get<int>());
    fog_revision_++;
    return true;
}

void IslandMap::Clear() {
    std::fill(fog_.begin(), fog_.end(), 0);
    fog_revision_++;
    markers_.clear();
    next_id_ = 1;
    target_ = 0;
    // Forces a fresh reveal around the player on the next frame, even if he stands still.
    last_cell_ = -1;
    was_dead_ = false;
    markers_revision_++;
}

// Keeps one marker for each automatic kind by moving the one that exists. Its name and colour stay
// as they are, so a player's own changes to them survive the move.
void IslandMap::SetAutomatic(MarkerKind kind, const std::string& name, const Vec3& pos,
                             const engine::Color& color) {
    for (Marker& m : markers_)
        if (m.kind == kind) {
            // This runs every frame for the bed, so the revision may rise only on a real move;
            // otherwise the map would be saved each frame.
            if (m.pos != pos) markers_revision_++;
            m.pos = pos;
            return;
        }
    AddMarker(name, pos, color, kind);
}

void IslandMap::FollowAutomaticMarkers() {
    // The bed (or, without one, the tent) is where the player wakes: keep it marked.
    Construction* bed = nullptr;
    // A bed always replaces what was found, while a tent is taken only when nothing was. Of
    // several beds the last in the list wins.
    for (Construction* c : Construction::GetAll())
        if (c->data && c->GetObject() && (c->data->id == "bed" || (!bed && c->data->id == "tent"))) bed = c;
    if (bed)
        SetAutomatic(MarkerKind::Bed, LanguageTexts::Get("map.marker.bed"),
                     bed->GetObject()->GetTransform().Position(), engine::Color(0.35f, 0.6f, 1, 1));
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    bool dead = p && p->IsDead();
    // Only the step from alive to dead places the marker, so it stays where the player fell.
    if (dead && !was_dead_ && p->GetObject())
        SetAutomatic(MarkerKind::Death, LanguageTexts::Get("map.marker.death"),
                     p->GetObject()->GetTransform().Position(), engine::Color(0.9f, 0.2f, 0.2f, 1));
    was_dead_ = dead;
}

// The map's state lives in the current saved game's companion: read back when another game
// becomes current, written whenever it changes, so any save takes it as it is.
void IslandMap::FollowSavedGame() {
    if (watch_.Changed()) {
        const nlohmann::json* j =
            CompanionWatch::Current() ? CompanionWatch::Current()->Find("map") : nullptr;
        std::string why;
        if (!j)
            Clear();
        else if (!FromJson(*j, &why))
            engine::Log::Warning("The saved map could not be read (" + why +
                                 "); its fog and markers start afresh");
        // The state just read, or cleared, counts as stored and is not written back. Returning
        // here also keeps the previous game's map out of the new companion.
        stored_ = Revision();
        return;
    }
    if (Revision() == stored_) return;
    if (SaveCompanion* c = CompanionWatch::Current()) c->Set("map", ToJson());
    stored_ = Revision();
}

// The saved game is followed first, so that fog and markers changed below belong to the current
// game. They are written on the next frame.
void IslandMap::OnEndFrame() {
    FollowSavedGame();
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    const void* world = WorldGenerator::Get() ? static_cast<const void*>(WorldGenerator::Get())
                                              : static_cast<const void*>(IslandTerrain::Main());
    int seed = WorldGenerator::Get() ? WorldGenerator::Get()->seed : 0;
    // The seed is compared because one generator object can produce a different island. The last
    // test covers a generator that had no zones at the first attempt and has filled them since.
    if (scene != scene_ || world != world_ || seed != seed_ ||
        (WorldGenerator::Get() && !has_picture_ && !WorldGenerator::Get()->zones.empty())) {
        scene_ = scene;
        seed_ = seed;
        Rebuild();
        last_cell_ = -1;
    }
    if (!has_picture_) return;
    Minimap::Ensure();
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    if (!p || !p->GetObject()) return;
    Vec3 pos = p->GetObject()->GetTransform().Position();
    // Fog clears only when the player steps into another cell: a frame costs nothing.
    Vec2 t = ToMap(pos);
    // Packs row and column into one number. The step is a quarter of a fog cell: with 64 cells, a
    // map position of (0.5, 0.25) gives column 128 and row 64, so 6400128.
    int cell = static_cast<int>(std::floor(t.y * kFogCells * 4)) * 100000 +
               static_cast<int>(std::floor(t.x * kFogCells * 4));
    if (cell != last_cell_) {
        last_cell_ = cell;
        Reveal(pos);
    }
    FollowAutomaticMarkers();
}

}  // namespace Kestrow
