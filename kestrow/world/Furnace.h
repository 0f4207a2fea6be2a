#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Object;
}  // namespace engine

namespace Kestrow {

class ItemData;
class ProgressBar;

// Turns what is put in into another item over game hours, then drops the batch at its spawn
// point. A furnace with a uid keeps its batch in the saved game.
class Furnace : public engine::Component {
public:
    engine::Ref<engine::Object> spawn_point;
    int quantity_max = 1;
    engine::Ref<engine::Object> active_fx;
    std::string put_audio, finish_audio;
    engine::TemplateRef progress_template;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Adds up to `quantity` of `create` to the batch; how many were taken (0 while another
    // output is cooking, for a quantity below 1, or when full).
    int PutItem(const ItemData* item, const ItemData* create, float duration, int quantity);
    void FinishItem();
    // Works the batch for that many game hours (what Update runs).
    void Work(float game_hours);

    bool HasItem() const { return current_item_ != nullptr; }
    int CountItemSpace() const { return quantity_max - current_quantity_; }
    const ItemData* CurrentItem() const { return current_item_; }
    const ItemData* PrevItem() const { return prev_item_; }
    int CurrentQuantity() const { return current_quantity_; }
    float Timer() const { return timer_; }
    float Duration() const { return duration_; }
    std::string GetUID() const;
    bool HasUID() const { return !GetUID().empty(); }

    static Furnace* GetNearestInRange(const engine::Vec3& pos, float range);
    static engine::Registry<Furnace>::Walk GetAll();

private:
    void Save() const;
    void ClearSaved() const;
    void ShowWorking(bool working);
    void MakeProgressBar();
    void PlaySound(const std::string& sound) const;

    const ItemData* prev_item_ = nullptr;
    const ItemData* current_item_ = nullptr;
    int current_quantity_ = 0;
    float timer_ = 0;
    float duration_ = 0;
    engine::Ref<engine::Object> progress_;
    engine::Registry<Furnace>::Membership registered_;
};

}  // namespace Kestrow
