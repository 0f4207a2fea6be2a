#pragma once
// A late-game save that the shipped game can load: every id is in the catalog, every record
// lives in a scene of the build list, and the things a player keeps after weeks on the Island
// lie where a player leaves them (a camp of constructions and fields south of the centre,
// pets and tamed animals around it, items dropped all over the land). At scale 1 the Island
// holds 33,333 dropped items, 666 constructions, 666 plants and 100 creatures; the Cave and
// the large map hold as much again, counted down but not spawned.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "kestrow/save/PlayerData.h"

namespace Kestrow::late {

struct IslandSize {
    int drops = 33333;
    int constructions = 666;
    int plants = 666;
    int creatures = 100;
    int regrowth = 1666;
    int storages = 333;
    bool dense = false;  // every dropped item of the Island heaped in one 40 x 40 square

    IslandSize Scaled(double s) const {
        IslandSize n = *this;
        for (int* c : {&n.drops, &n.constructions, &n.plants, &n.creatures, &n.regrowth, &n.storages})
            *c = static_cast<int>(std::lround(*c * s));
        return n;
    }
};

// Ground height of the Island at (x, z); the caller samples the built terrain.
using HeightFn = std::function<float(float x, float z)>;

inline std::unique_ptr<PlayerData> BuildIsland(const IslandSize& n, const HeightFn& ground) {
    auto d = std::make_unique<PlayerData>("player");
    d->last_save = {638515514011234567, SaveDateTime::Kind::Local};
    d->day = 90;
    d->day_time = 10.0f;
    d->play_time = 90 * 1440.0f;
    d->current_scene = "Island";
    d->current_entry_index = -1;
    const engine::Vec3 camp(0, 0, -45);
    PlayerCharacterData* pc = d->GetPlayerCharacter(0);
    pc->position = Vector3Data(camp.x, ground(camp.x, camp.z) + 0.1f, camp.z);

    // Deterministic scatter: a fixed linear congruential sequence.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    static const std::string items[] = {"wood",    "stone",  "branch",  "fibre",    "flint",    "pebble",
                                        "plank",   "rope",   "clay",    "coal",     "feather",  "bone",
                                        "berries", "carrot", "coconut", "mushroom", "raw_meat", "egg"};
    static const float spoil[] = {72, 120, 240, 48, 48, 96};  // the last six spoil
    static const std::string scenes[] = {"Island", "Cave", "LargeMap"};
    static const std::string builds[] = {"wooden_wall", "fence",       "farm_plot", "storage_chest",
                                         "campfire",    "wooden_door", "bed",       "workbench",
                                         "tent",        "trap",        "furnace",   "mixing_pot"};
    static const std::string plants[] = {"berry_bush", "carrot_plant", "wheat_plant", "tree_sapling"};
    static const std::string beasts[] = {"chicken", "dog", "horse", "rabbit"};

    for (const std::string& scene : scenes) {
        bool island = scene == "Island";
        auto y = [&](float x, float z) { return island ? ground(x, z) : 0.0f; };
        for (int i = 0; i < n.drops; ++i) {
            float x, z;
            if (n.dense && island) {
                x = camp.x - 20 + next() * 40;
                z = camp.z + 5 + next() * 40;
            } else {
                // Over the land: within 62 of the centre, away from the lake.
                do {
                    float a = next() * 6.2831853f, r = 62 * std::sqrt(next());
                    x = r * std::cos(a);
                    z = r * std::sin(a);
                } while (std::hypot(x - 10, z + 26) < 12);
            }
            int k = i % 18;
            float durability = k >= 12 ? spoil[k - 12] * (0.2f + 0.8f * next()) : 0;
            d->AddDroppedItem(items[k], scene, Vector3Data(x, y(x, z) + 0.05f, z), 1 + i % 5, durability,
                              scene.substr(0, 2) + "drop" + std::to_string(i));
        }
        // The camp: rows of constructions east and west of the path, 2.5 apart.
        for (int i = 0; i < n.constructions; ++i) {
            int row = i / 26, col = i % 26;
            float x = (col < 13 ? -36 + col * 2.5f : 6 + (col - 13) * 2.5f), z = camp.z - 12 + row * 2.5f;
            const std::string& id = builds[i % 12];
            float durability = id == "campfire" ? 48 * (0.3f + 0.7f * next()) : id == "trap" ? 5 : 0;
            float yaw = (i % 4) * 0.5f * 3.1415927f;
            d->AddConstruction(id, scene, Vector3Data(x, y(x, z), z),
                               QuaternionData(0, std::sin(yaw / 2), 0, std::cos(yaw / 2)), durability);
        }
        // Fields north of the camp, 1.2 apart.
        for (int i = 0; i < n.plants; ++i) {
            float x = -24 + (i % 40) * 1.2f, z = camp.z + 26 + (i / 40) * 1.2f;
            d->AddPlant(plants[i % 4], scene, Vector3Data(x, y(x, z), z), QuaternionData(0, 0, 0, 1), i % 3);
        }
        for (int i = 0; i < n.creatures; ++i) {
            float a = next() * 6.2831853f, r = 4 + 16 * next();
            float x = camp.x + r * std::cos(a), z = camp.z + 10 + r * std::sin(a);
            const std::string& id = beasts[i % 4];
            TrainedCharacterData* c =
                d->AddCharacter(id, scene, Vector3Data(x, y(x, z), z), QuaternionData(0, 0, 0, 1));
            if (island && id == "dog" && i < 8) pc->AddPet(c->uid, id);
        }
        for (int i = 0; i < n.regrowth; ++i) {
            RegrowthData r;
            r.data_id = i % 2 ? "tree" : "rock";
            r.uid = scene.substr(0, 2) + "regrow" + std::to_string(i);
            r.scene = scene;
            float a = next() * 6.2831853f, rad = 60 * std::sqrt(next());
            r.pos = Vector3Data(rad * std::cos(a), 0, rad * std::sin(a));
            r.pos.y = y(r.pos.x, r.pos.z);
            r.rot = QuaternionData(0, 0, 0, 1);
            r.layer = 1;
            r.time = 1 + float(i % 48);
            r.probability = 0.5f;
            d->AddWorldRegrowth(r.uid, r);
        }
    }
    for (int i = 0; i < n.storages * 3; ++i) {
        InventoryData* inv = d->GetInventory(InventoryType::Storage, "chest" + std::to_string(i));
        inv->size = 20;
        for (int s = 0; s < 20; s += 2) inv->AddItemAt(items[(i + s) % 12], s, 1 + s, 0, "");
    }
    InventoryData* bag = d->GetInventory(InventoryType::Inventory, 0);
    bag->AddItemAt("axe", 0, 1, 100, "");
    bag->AddItemAt("cooked_meat", 1, 5, 90, "");
    bag->AddItemAt("bottle_water", 2, 3, 160, "");
    return d;
}

}  // namespace Kestrow::late
