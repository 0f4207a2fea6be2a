// The menus' console fields (the skin on the player, the options) and the op that opens a
// meta-game panel by class name, as the world's buttons do.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/console/Console.h"
#include "kestrow/meta/GameOptions.h"
#include "kestrow/meta/MenuKeyNav.h"
#include "kestrow/meta/PlayerSkin.h"
#include "kestrow/meta/Skins.h"
#include "kestrow/meta/StartPanel.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/UIManager.h"

namespace {
using Json = engine::Console::Json;

const bool kMenusConsoleRegistered = [] {
    engine::Console::AddStateProvider("menus", [](Json& s) {
        s["options"] = GameOptions::Describe();
        s["skin_current"] = Skins::Current();
        s["menu_music"] = engine::Audio::MusicPlaying() && engine::Audio::Music().Volume() > 0;
        if (Json skin = PlayerSkin::Describe(); !skin.is_null()) s["skin"] = skin;
        // How full the launch and loading bars are, while they are open.
        Json bars = Json::object();
        if (StartPanel* p = UIManager::GetPanel<StartPanel>()) bars["StartPanel"] = p->Value();
        if (LoadPanel* p = UIManager::GetPanel<LoadPanel>()) bars["LoadPanel"] = p->Value();
        s["loading_bars"] = bars;
        if (const MenuKeyNav* keys = MenuKeyNav::Active(); keys && keys->Focused())
            s["menu_focus"] = keys->FocusedPath();
    });
    // {"op":"meta_open","name":"PausePanel_New"}
    engine::Console::Register("meta_open", [](const Json& args) {
        if (!args.contains("name") || !args["name"].is_string())
            throw engine::ConsoleError("meta_open needs \"name\" (a panel class)");
        if (!UIManager::ShowPanelByName(args["name"].get<std::string>()))
            throw engine::ConsoleError("no meta-game panel named \"" + args["name"].get<std::string>() +
                                       "\"");
        return Json::object();
    });
    return true;
}();
}  // namespace
