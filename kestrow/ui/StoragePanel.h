#pragma once
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/ui/ItemSlotPanel.h"

namespace Kestrow {

class Selectable;

// The inventory of an opened storage chest, with its sort, take-all and deposit buttons. It
// closes when the player walks away from the chest.
class StoragePanel : public ItemSlotPanel {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RefreshPanel() override;
    void Hide(bool instant = false) override;

    // Opens the storage of that uid (made empty with room for max when it has none yet).
    void ShowStorage(PlayerCharacter* player, const std::string& uid, int max);
    const std::string& GetStorageUID() const { return GetInventoryUID(); }
    void OnClickSort();
    void OnClickTakeAll();
    void OnClickDeposit();
    void OnClickClose() { Hide(false); }

    static StoragePanel* Get(int player_id);
    static engine::Registry<StoragePanel>::Walk GetAll();
    static bool IsAnyVisible();

private:
    engine::Registry<StoragePanel>::Membership kind_registered_;
    // The chest it was opened on: once that is picked up or broken the panel closes, so
    // nothing can be put into the inventory of a chest that is no more.
    engine::Ref<Selectable> chest_;
    bool had_chest_ = false;
};

}  // namespace Kestrow
