#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "kestrow/ui/UIPanel.h"

namespace Kestrow {

class GroupData;
class InventoryData;
class ItemData;
class PlayerCharacter;

// What the mixing panel needs of its station (the mixing pot): the station kind implements
// it, so the panel does not depend on how the pot itself works.
class MixingStation {
public:
    virtual ~MixingStation() = default;
    // The results it can mix, in the order they are tried.
    virtual const std::vector<const ItemData*>& MixingRecipes() const = 0;
    virtual bool ClearOnMix() const = 0;
    virtual engine::Vec3 MixingPosition() const = 0;
    virtual float MixingUseRange() const = 0;
    // The object whose life bounds the panel's (the panel closes when it goes).
    virtual engine::Object* MixingObject() const = 0;
    // Where a mixed result waits to be taken: saved with the station, so it is still there
    // after a scene change and only at the station that made it. Null without a uid.
    virtual InventoryData* MixingResult() const = 0;
};

// The interface of a mixing station: the player puts ingredients into the station's storage
// and mixes them into the first recipe they pay for. Children: Ingredients (a text), Result
// (a button with a Label), MixButton.
class MixingPanel : public UIPanel {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    ~MixingPanel() override;
    void Hide(bool instant = false) override;

    static MixingPanel* Get();
    void ShowMixing(PlayerCharacter* player, MixingStation* station, const std::string& uid);
    bool CanMix() const;
    void OnClickMix();
    void OnClickResult();
    bool CanCraft(const ItemData* item) const;
    void PayCraftingCost(const ItemData* item);
    void MixItems();
    bool HasItem(const ItemData* item, int quantity) const;
    bool HasItemInGroup(const GroupData* group, int quantity) const;
    void RemoveItem(const ItemData* item, int quantity);
    void RemoveItemInGroup(const GroupData* group, int quantity);
    void RemoveAll();
    const std::string& GetStorageUID() const { return storage_uid_; }
    // The result waiting at the station, or null.
    const ItemData* GetResult() const;
    InventoryData* GetInventory() const;
    void RefreshPanel();

private:
    int CountItem(const ItemData* item) const;
    int CountItemInGroup(const GroupData* group) const;
    bool StationGone() const;

    engine::Ref<PlayerCharacter> player_;
    MixingStation* station_ = nullptr;
    engine::Ref<engine::Object> station_object_;
    std::string storage_uid_;
    float refresh_timer_ = 0;
};

}  // namespace Kestrow
