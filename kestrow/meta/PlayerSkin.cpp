/*
 * Dresses the player in the current skin by recolouring the shirt and pants of its meshes and
 * putting a hat or cap on the head. Start applies the stored choice, and Apply can run again at
 * any time, replacing what the last run put on. Describe reads the look back from the renderers,
 * relying on the material names and the "Wear_" object prefix that Apply uses. WearEquip works
 * apart from this, showing one object of a list by a stored index.
 */
#include "kestrow/meta/PlayerSkin.h"

#include "engine/core/Settings.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "kestrow/meta/Skins.h"
#include "kestrow/player/PlayerCharacter.h"

KESTROW_REGISTER_COMPONENT(PlayerSkin);
KESTROW_REGISTER_COMPONENT(WearEquip);

// One mesh per kind, built on first use and then shared. Any kind other than "hat" gets the cap.
engine::MeshPtr PlayerSkin::WearMesh(const std::string& kind) {
    static engine::MeshPtr hat, cap;
    engine::MeshPtr& m = kind == "hat" ? hat : cap;
    if (!m) {
        engine::MeshBuilder b;
        if (kind == "hat") {
            b.Cylinder(0.32f, 0.04f, 12);  // brim
            b.SetTransform({0, 0.1f, 0}).Cylinder(0.19f, 0.18f, 12, 0.16f);
        } else {
            b.SetTransform({0, 0.04f, 0}).Box({0.38f, 0.1f, 0.38f});
            b.SetTransform({0, 0, 0.22f}).Box({0.3f, 0.03f, 0.14f});  // peak
        }
        m = b.Build("wear:" + kind);
    }
    return m;
}

namespace {
nlohmann::json PlayerSkinRgb(const engine::Color& c) { return {c.r, c.g, c.b}; }
}  // namespace

void PlayerSkin::Reflect(engine::TypeBuilder&) {}

void PlayerSkin::Start() { Apply(Skins::Current()); }

void PlayerSkin::Apply(int id) {
    const SkinLook* look = Skins::Find(id);
    // An unknown id falls back to skin 0; without that one either, the player is left as it is.
    if (!look) look = Skins::Find(0);
    if (!look) return;
    applied_ = look->id;
    for (auto* r : GetObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The old hat is removed further down, so recolouring it would be wasted.
        if (wear_ && r->GetObject() == wear_.get()) continue;
        auto mat = r->GetMaterial(0);
        if (!mat) continue;
        // A new material replaces the old one, so other meshes that share the old one keep their
        // colour. It keeps the name "shirt", by which the next Apply finds it again.
        if (mat->name == "shirt" && mat->color != look->shirt)
            r->SetMaterial(0, engine::Material::Create("shirt", look->shirt));
        else if (mat->name == "pants" && mat->color != look->pants)
            r->SetMaterial(0, engine::Material::Create("pants", look->pants));
    }
    // The old piece goes before the early returns below, so a skin without wear leaves the head
    // bare.
    if (wear_) {
        engine::Object::Destroy(wear_.get());
        wear_ = nullptr;
    }
    if (look->wear.empty()) return;
    engine::Transform* head = GetObject()->GetTransform().Find("body/head");
    if (!head) return;
    engine::Object* o = engine::Object::Create("Wear_" + look->wear, head);
    o->layer = GetObject()->layer;
    o->GetTransform().SetLocalPosition({0, 0.19f, 0});
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetMesh(WearMesh(look->wear));
    // Describe recognises the piece by the material name "wear".
    r->SetMaterials({engine::Material::Create("wear", look->wear_color)});
    wear_ = o;
}

nlohmann::json PlayerSkin::Describe() {
    Kestrow::PlayerCharacter* player = Kestrow::PlayerCharacter::GetFirst();
    PlayerSkin* skin = player ? player->GetObject()->GetComponentInChildren<PlayerSkin>() : nullptr;
    if (!skin) return nullptr;
    nlohmann::json j{{"id", skin->applied_}, {"wear", ""}};
    for (auto* r : skin->GetObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
        auto mat = r->GetMaterial(0);
        if (!mat) continue;
        if (mat->name == "shirt") j["shirt"] = PlayerSkinRgb(mat->color);
        if (mat->name == "pants") j["pants"] = PlayerSkinRgb(mat->color);
        // Drops the five characters of "Wear_", so "Wear_hat" is reported as "hat".
        if (mat->name == "wear") j["wear"] = r->GetObject()->name.substr(5);
    }
    return j;
}

void WearEquip::Reflect(engine::TypeBuilder& t) { t.Field("wears", &WearEquip::wears); }

void WearEquip::Init() {
    // Everything is hidden first, so at most one piece shows.
    for (auto& w : wears)
        if (w) w->SetActive(false);
    int n = engine::Settings::GetInt(kKey, -1);
    // With nothing stored n is -1 and no piece shows. The list may be shorter than the four
    // allowed indexes: a stored 2 with two entries also shows nothing.
    if (n >= 0 && n <= 3 && n < static_cast<int>(wears.size()) && wears[n]) wears[n]->SetActive(true);
}
