#pragma once
#include <string>
#include <vector>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class ItemData;
class PlayerCharacter;

// An object that regrows a few items over game hours and hands them out (a berry bush, a nest).
class ItemProvider : public engine::Component {
public:
    float item_spawn_time = 2;  // game hours per item
    int item_max = 3;
    std::vector<const ItemData*> items;
    bool auto_take = true;
    std::vector<engine::Ref<engine::Object>> item_models;
    std::string take_sound;
    int nb_item = 1;
    float item_progress = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    bool HasItem() const { return nb_item > 0; }
    int GetNbItem() const { return nb_item; }
    void RemoveItem();
    void GainItem(PlayerCharacter* player, int quantity);
    void PlayTakeSound();
    // The player takes one item after a 0.5 s take.
    void OnUse(PlayerCharacter* player);

    // Adds game hours of growth (the frame step, callable directly).
    void Grow(float game_hours);

private:
    void Save();
    void ShowModels();
    std::string AmountKey() const;
};

}  // namespace Kestrow
