/*
 * Fills a PlayerData in memory with drops, constructions, plants, creatures, regrowth records and
 * storages, as many of each as Size asks for. Names, positions and amounts come from loop indexes
 * and fixed tables, not from a random source or the clock. A count of zero skips its loop, and the
 * caller owns the returned world.
 */
#pragma once
// A late-game world at full size: what a player has after many weeks on one island.
#include <memory>
#include <string>

#include "kestrow/save/PlayerData.h"

namespace Kestrow::late {

// Field order matters to callers that fill it by position: {30000, 0, 0, 0, 0, 0} means drops
// alone.
struct Size {
    int drops = 100000;
    int constructions = 2000;
    int plants = 2000;
    int creatures = 300;  // half tamed creatures in the world, half pets of the player
    int regrowth = 5000;
    int storages = 1000;
};

// Fixed content for a given size, so two runs write the same records.
inline std::unique_ptr<PlayerData> Build(const Size& n) {
    auto d = std::make_unique<PlayerData>("late");
    d->last_save = {638515514011234567, SaveDateTime::Kind::Local};
    d->day = 90;
    d->day_time = 13.5f;
    d->play_time = 90 * 1440.0f;
    static const std::string items[] = {"wood", "stone", "berry", "fiber", "flint", "meat",
                                        "fish", "clay",  "axe",   "rope",  "plank", "coal"};
    static const std::string scenes[] = {"Game", "Cave", "Island"};
    static const std::string builds[] = {"campfire", "wall", "floor", "chest", "furnace", "door"};
    static const std::string plants[] = {"berry_bush", "carrot", "wheat", "tree"};
    static const std::string beasts[] = {"wolf", "horse", "chicken"};
    PlayerCharacterData* pc = d->GetPlayerCharacter(0);
    for (int i = 0; i < n.drops; ++i) {
        // Lays the drops out in rows of 400, 1.25 apart: drop 401 lands at x = 1.25, z = 1.25.
        float x = float(i % 400) * 1.25f, z = float(i / 400) * 1.25f;
        // As 3 divides 12, an item stays in one scene: wood has i = 0, 12, 24 and so on, all in
        // "Game".
        d->AddDroppedItem(items[i % 12], scenes[i % 3], Vector3Data(x, 1, z), 1 + i % 20, float(i % 7),
                          "drop" + std::to_string(i));
    }
    for (int i = 0; i < n.constructions; ++i)
        d->AddConstruction(builds[i % 6], scenes[i % 3], Vector3Data(float(i % 50) * 4, 0, float(i / 50) * 4),
                           QuaternionData(0, 0.7071068f, 0, 0.7071068f), 100.0f - float(i % 50));
    for (int i = 0; i < n.plants; ++i)
        d->AddPlant(plants[i % 4], scenes[i % 3], Vector3Data(float(i % 60) * 2, 0, -float(i / 60) * 2),
                    QuaternionData(0, 0, 0, 1), i % 4);
    for (int i = 0; i < n.creatures; ++i) {
        TrainedCharacterData* c = d->AddCharacter(beasts[i % 3], scenes[i % 3], Vector3Data(float(i), 0, 7),
                                                  QuaternionData(0, 1, 0, 0));
        // Odd indexes become pets, so 300 creatures give 150. The pet is tied to its character by
        // the uid that AddCharacter assigned.
        if (i % 2 == 1) pc->AddPet(c->uid, beasts[i % 3]);
    }
    for (int i = 0; i < n.regrowth; ++i) {
        RegrowthData r;
        r.data_id = i % 2 ? "tree" : "rock";
        r.uid = "regrow" + std::to_string(i);
        r.scene = scenes[i % 3];
        r.pos = Vector3Data(float(i % 70) * 3, 0, float(i / 70) * 3);
        r.rot = QuaternionData(0, 0, 0, 1);
        r.layer = 1;
        r.time = float(i % 48);
        r.probability = 0.5f;
        d->AddWorldRegrowth(r.uid, r);
    }
    for (int i = 0; i < n.storages; ++i) {
        InventoryData* inv = d->GetInventory(InventoryType::Storage, "chest" + std::to_string(i));
        inv->size = 20;
        // Fills only the even slots, ten of the 20, with amounts 1, 3, 5 up to 19.
        for (int s = 0; s < 20; s += 2) inv->AddItemAt(items[(i + s) % 12], s, 1 + s, 0, "");
    }
    return d;
}

}  // namespace Kestrow::late
