/*
 * Holds the fixed table of skins and keeps their ownership in the settings store, one state per
 * skin plus the id of the current one. The same fact is thus stored twice, as state 2 and as the
 * current id, and Use writes both together. Repair brings the two back into line when the stored
 * values disagree.
 */
#include "kestrow/meta/Skins.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {
using engine::Settings;
std::string SkinsKey(int id) { return std::string(Skins::SaveSkinName) + std::to_string(id); }
}  // namespace

const std::vector<SkinLook>& Skins::All() {
    // Built on the first call and constant afterwards, so pointers from Find stay valid while the
    // program runs. Values follow the member order of SkinLook: shirt colour comes before pants.
    static const std::vector<SkinLook> all = {
        {0, 0, "skin.islander", {0.22f, 0.5f, 0.78f, 1}, {0.32f, 0.27f, 0.22f, 1}, "", {}},
        {1, 1, "skin.forest", {0.2f, 0.55f, 0.25f, 1}, {0.25f, 0.2f, 0.12f, 1}, "", {}},
        {2,
         2,
         "skin.sunset",
         {0.92f, 0.45f, 0.15f, 1},
         {0.25f, 0.2f, 0.35f, 1},
         "hat",
         {0.9f, 0.8f, 0.35f, 1}},
        {3,
         3,
         "skin.captain",
         {0.92f, 0.92f, 0.9f, 1},
         {0.12f, 0.16f, 0.35f, 1},
         "cap",
         {0.1f, 0.12f, 0.25f, 1}},
    };
    return all;
}

const SkinLook* Skins::Find(int id) {
    for (const SkinLook& s : All())
        if (s.id == id) return &s;
    return nullptr;
}

int Skins::State(int id) { return Settings::GetInt(SkinsKey(id)); }

void Skins::SetState(int id, int state) { Settings::SetInt(SkinsKey(id), state); }

// Checks only that the skin exists, not that it is owned.
int Skins::Current() {
    int id = Settings::GetInt(SaveCurrentSkinName);
    return Find(id) ? id : 0;
}

void Skins::EnsureDefault() {
    if (State(0) != 0) return;
    SetState(0, 2);
    Settings::SetInt(SaveCurrentSkinName, 0);
    Settings::Save();
}

bool Skins::Use(int id) {
    if (!Find(id) || State(id) == 0) return false;
    // Lowering comes before raising, so choosing the skin already in use takes it from 2 to 1 and
    // back to 2.
    for (const SkinLook& s : All())
        if (State(s.id) == 2) SetState(s.id, 1);
    SetState(id, 2);
    Settings::SetInt(SaveCurrentSkinName, id);
    Settings::Save();
    return true;
}

bool Skins::Repair() {
    bool fixed = false;
    auto warn = [&](const std::string& what) {
        engine::Log::Warning("Settings: " + what);
        fixed = true;
    };
    // States are mended before the current id is judged, because that test relies on them. If skin
    // 2 is current with state 7, it is reset to 0 here, then found not owned below, and skin 0
    // takes over.
    for (const SkinLook& s : All()) {
        const std::string key = SkinsKey(s.id);
        // An absent key simply means not owned and needs no warning.
        if (!Settings::HasKey(key)) continue;
        int v = Settings::GetInt(key, INT_MIN);
        if (v < 0 || v > 2) {
            warn(key + " is not 0, 1 or 2; reset to not owned");
            Settings::SetInt(key, 0);
        }
    }
    if (Settings::HasKey(SaveCurrentSkinName)) {
        int current = Settings::GetInt(SaveCurrentSkinName, INT_MIN);
        if (!Find(current) || State(current) == 0) {
            warn(std::string(SaveCurrentSkinName) + " names no owned skin; back to the first skin");
            for (const SkinLook& s : All())
                if (State(s.id) == 2) SetState(s.id, 1);
            SetState(0, 2);
            Settings::SetInt(SaveCurrentSkinName, 0);
        }
    }
    // Exactly one skin in use: the current one.
    const int current = Current();
    for (const SkinLook& s : All())
        if (s.id != current && State(s.id) == 2) {
            warn(SkinsKey(s.id) + " was in use beside skin " + std::to_string(current) + "; now owned");
            SetState(s.id, 1);
        }
    if (fixed) Settings::Save();
    return fixed;
}
