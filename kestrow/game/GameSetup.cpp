/*
 * Joins the game's layers through callbacks, so that data and world code can reach actions, panels
 * and scene objects that other layers own. A static initialiser runs Install when the program
 * starts, which sets the hooks, the open handlers and the scene setup, then registers the systems
 * and console ops. The hooks do their work later: a lookup resolves an action, a used chest or pot
 * opens its panel, and a scene being set up gains the objects it lacks. Configure is a separate
 * step that points the content readers and the saves at their folders.
 */
#include "kestrow/game/GameSetup.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiPanels.h"
#include "kestrow/data/ActionHooks.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/AssetRef.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/AutoSave.h"
#include "kestrow/game/Hints.h"
#include "kestrow/game/IslandMap.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/ui/ActionSelector.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/MixingPanel.h"
#include "kestrow/ui/SlotsConsole.h"
#include "kestrow/ui/StoragePanel.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/world/AAction.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Craftable.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/MixingPot.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Storage.h"

namespace Kestrow {
namespace {
// An unset reference adds nothing, so a catalog may leave one of these objects out. The new object
// is placed at the world origin.
void AddIfMissing(bool present, const AssetRef& ref) {
    if (present || !ref.IsSet()) return;
    engine::TemplateLoader::Instantiate(ref.name, engine::Vec3(0));
}

// The value carries nothing; the initialiser is there for its side effect of running Install.
const bool kInstalled = [] {
    GameSetup::Install();
    return true;
}();
}  // namespace

void GameSetup::Install() {
    (void)kInstalled;
    AssetResolver::Set([](AssetKind kind, const std::string& name) -> const void* {
        if (kind != AssetKind::Action) return nullptr;
        // Loading on demand means a lookup need not wait for anyone else to have loaded the
        // library.
        ActionLibrary::EnsureLoaded();
        return ActionLibrary::Get(name);
    });

    ActionHooks& hooks = ActionHooks::Get();
    // The two empty answers differ: nullopt means the action is no MAction, while a null pointer
    // inside the optional means it is one with no merge target set.
    hooks.merge_target = [](const SAction* a) -> std::optional<const GroupData*> {
        auto* m = dynamic_cast<const MAction*>(a);
        if (!m) return std::nullopt;
        return m->merge_target;
    };
    hooks.auto_can_do = [](const SAction* a, PlayerCharacter* character, ItemSlot* slot) {
        return a && a->IsAuto() && a->CanDoAction(character, slot);
    };
    hooks.selectable_has_group = [](const Selectable* s, const GroupData* g) { return s && s->HasGroup(g); };

    Craftable::ConnectCatalog();
    // A chest opens in the storage panel of the player who used it.
    Storage::SetOpenHandler([](PlayerCharacter* player, Storage* storage, InventoryData* inventory) {
        StoragePanel* panel = StoragePanel::Get(player ? player->player_id : 0);
        if (panel && storage && inventory) panel->ShowStorage(player, inventory->uid, storage->storage_size);
    });
    // A pot shows its contents as a chest does, beside the mixing panel.
    MixingPot::SetOpenHandler([](PlayerCharacter* player, MixingPot* pot) {
        // A pot without an inventory opens neither panel, since both need its uid.
        InventoryData* contents = pot ? pot->GetInventory() : nullptr;
        if (!contents) return;
        if (StoragePanel* panel = StoragePanel::Get(player ? player->player_id : 0))
            panel->ShowStorage(player, contents->uid, pot->max_items);
        // The mixing panel is created on first use under the UI's transform. Without a UI or a
        // usable template it stays null, and the player sees just the storage panel.
        MixingPanel* mixing = MixingPanel::Get();
        if (!mixing)
            if (TheUI* ui = TheUI::Get())
                if (engine::Object* o = engine::UiPanels::Instantiate("UI/MixingPanel", &ui->GetTransform()))
                    mixing = o->GetComponent<MixingPanel>();
        if (mixing) mixing->ShowMixing(player, pot, contents->uid);
    });

    TheData::SetSceneSetup([](TheData& data) {
        ActionLibrary::LinkGroups();
        const AssetData* assets = data.assets ? data.assets : &AssetData::Get();
        // The instance is asked first, then the scene is searched, so that a UI already there is
        // not created a second time.
        AddIfMissing(TheUI::Get() || engine::Object::FindObjectOfType<TheUI>(true), assets->ui_canvas_mobile);
        AddIfMissing(TheAudio::Get() || engine::Object::FindObjectOfType<TheAudio>(true),
                     assets->audio_manager);
        AddIfMissing(engine::Object::FindObjectOfType<ActionSelector>(true) != nullptr,
                     assets->action_selector);
    });

    AutoSave::Install();
    IslandMap::Install();
    Hints::Install();
    RegisterConsole();
    SlotsConsole::Register();
}

// An empty argument leaves that side's folders as they were, so either can be set alone.
void GameSetup::Configure(const std::string& content_dir, const std::string& data_dir) {
    // Every reader of content takes its folder from the one root, so the game runs from anywhere.
    if (!content_dir.empty()) {
        CatalogStore::SetContentRoot(content_dir);
        engine::TemplateLibrary::SetRoot(content_dir + "/templates");
        engine::SceneManager::SetRoot(content_dir + "/scenes");
        engine::UiPanels::SetRoot(content_dir + "/ui");
        engine::Audio::SetSoundsDir(content_dir + "/sounds");
    }
    if (!data_dir.empty()) {
        // The folder is set before the lock because LockFolder is given no path of its own.
        SaveTool::SetFolder(data_dir);
        // A second game on the folder plays, but writes nothing the first one keeps.
        std::string holder;
        if (!SaveTool::LockFolder(&holder)) {
            engine::Settings::SetReadOnly(holder);
            engine::Log::Error("Read-only: " + holder);
        }
    }
}

}  // namespace Kestrow
