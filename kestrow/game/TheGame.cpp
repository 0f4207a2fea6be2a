/*
 * Runs a gameplay scene: it loads the last save on waking, puts saved objects and players in place
 * at start, then moves the clock and the countdowns that hang on it every frame. Scene changes
 * pass through the player data: the target scene and an entry index are written there before the
 * load, and the start-up of the next scene reads them to place the players. An index below 0 means
 * the saved position, 1 or more an exit zone, and 0 the scene's own placement. Two statics outlive
 * the scene and remember which saved game was last played where, which Continue relies on.
 */
#include "kestrow/game/TheGame.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/game/SaveThumbnail.h"
#include "kestrow/game/SceneNav.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterSwim.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/ui/BlackPanel.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/world/ExitZone.h"
#include "kestrow/world/Regrowth.h"
#include "kestrow/world/sky/WeatherSystem.h"

namespace Kestrow {
namespace {
TheGame* g_the_game = nullptr;

// Keys first: moving pets adds and changes records while we go.
template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(map.Count());
    for (const auto& [k, v] : map) keys.push_back(k);
    return keys;
}

// Re-creates the records of the saved kinds on one side of the players' placement.
void Recreate(const PlayerData& data, engine::Transform* parent, bool before_players) {
    // The two calls in RunStartup split the kinds at kPlayers, so each kind is spawned in exactly
    // one of them.
    for (const SavedKind& kind : SavedKinds::All())
        if ((kind.order < SavedOrder::kPlayers) == before_players)
            for (const std::string& uid : kind.uids(data)) kind.spawn(uid, parent);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(TheGame);

void TheGame::Reflect(engine::TypeBuilder& t) { t.Field("speed_multiplier", &TheGame::speed_multiplier); }

TheGame::~TheGame() {
    if (g_the_game == this) g_the_game = nullptr;
}

void TheGame::Awake() {
    g_the_game = this;
    const std::string& data_dir = engine::Engine::Get().Config().data_dir;
    // The folder has to be set before LoadLast looks for a save; an empty data_dir leaves the
    // current folder alone.
    if (!data_dir.empty() && SaveTool::GetFolder() != data_dir) SaveTool::SetFolder(data_dir);
    PlayerData::LoadLast();
}

void TheGame::OnDestroy() {
    if (g_the_game == this) g_the_game = nullptr;
}

TheGame* TheGame::Get() { return g_the_game; }

TheGame* TheGame::Find() {
    // Lets callers reach the loop before its Awake has run; the object found is kept for later
    // calls.
    if (!g_the_game) g_the_game = engine::Object::FindObjectOfType<TheGame>();
    return g_the_game;
}

bool TheGame::IsGamePaused() { return g_the_game && g_the_game->IsPaused(); }

void TheGame::Pause() {
    paused_by_player = true;
    onPause(true);
}
void TheGame::Unpause() {
    paused_by_player = false;
    // Reports what remains rather than plain false: if a script still holds its own pause,
    // listeners are told true.
    onPause(paused_by_script);
}
void TheGame::PauseScripts() {
    paused_by_script = true;
    onPause(true);
}
void TheGame::UnpauseScripts() {
    paused_by_script = false;
    onPause(paused_by_player);
}

float TheGame::GetTimestamp() const {
    const PlayerData* d = PlayerData::Get();
    // Game hours counted from day 0: day 3 at 6.5 gives 3 * 24 + 6.5 = 78.5.
    return d ? static_cast<float>(d->day) * 24.0f + d->day_time : 0.0f;
}

bool TheGame::IsNight() const {
    const PlayerData* d = PlayerData::Get();
    // Night runs across midnight, hence the "or": 18.0 and 5.9 are night, 6.0 is day.
    return d && (d->day_time >= 18.0f || d->day_time < 6.0f);
}

// False without a weather system in the scene (or with one that has no default weather).
bool TheGame::IsWeather(WeatherEffect effect) const {
    const WeatherSystem* w = WeatherSystem::Get();
    return w && w->HasWeatherEffect(effect);
}

engine::Object* TheGame::SpawnContainer() const { return container_.get(); }

// ---- scene start-up ----

void TheGame::Start() { RunStartup(); }

// The order is the point here: first the kinds players may depend on, then the players, then their
// pets' records, then the remaining kinds, which are spawned from the records as they stand by
// then. Without player data the scene is left as it was built.
void TheGame::RunStartup() {
    PlayerData* data = PlayerData::Get();
    if (!data) return;
    engine::Object* container = engine::Object::Create("SaveFileSpawns");
    container_ = container;
    engine::Transform* parent = &container->GetTransform();

    Recreate(*data, parent, true);

    const std::string scene = SceneNav::GetCurrentScene();
    // Compared before current_scene is overwritten below. When the save belongs to another scene,
    // the players stay where this scene has them.
    if (!data->current_scene.empty() && data->current_scene == scene) PlacePlayers(*data);

    for (PlayerCharacter* player : PlayerCharacter::GetAll()) {
        PlayerCharacterData* pdata = player->SaveData();
        if (!pdata) continue;
        engine::Vec3 ppos = player->GetPosition();
        engine::Quat prot = player->GetTransform().Rotation();
        for (const std::string& pet_uid : KeysOf(pdata->pets)) {
            // Each pet goes to a random point one unit from its owner, at the same height: an
            // angle of 90 degrees gives an offset of about (0, 0, 1).
            float angle = glm::radians(engine::Random::Range(0.0f, 360.0f));
            engine::Vec3 offset(std::cos(angle), 0.0f, std::sin(angle));
            data->SetCharacterPosition(pet_uid, scene, ppos + offset, prot);
        }
    }

    Recreate(*data, parent, false);

    // From here on the save belongs to this scene, and ScenePlayed can answer for it.
    data->current_scene = scene;
    played_scene_ = scene;
    played_data_ = data;

    if (BlackPanel* black = BlackPanel::Get(); black && !black->IsVisible()) {
        black->Show(true);
        black->Hide(false);
    }

    if (data->IsNewGame()) {
        // Set before the event, so its listeners already see a play time above zero.
        data->play_time = 0.01f;
        onStartNewGame();
    }
}

void TheGame::PlacePlayers(PlayerData& data) {
    for (PlayerCharacter* player : PlayerCharacter::GetAll()) {
        PlayerCharacterData* pdata = player->SaveData();
        if (!pdata) continue;
        // A saved spot outside the world leaves him at the scene's spawn point.
        if (data.current_entry_index < 0 && WorldBounds::Contains(pdata->position)) {
            // Put down at rest: no speed kept from a fall before the scene started, and
            // afloat from the first step when saved swimming.
            player->GetTransform().SetPosition(pdata->position);
            player->StopMove();
            player->SetFallVect(engine::Vec3(0));
            if (PlayerCharacterSwim* swim = player->Swimming()) swim->SettleAt();
            if (TheCamera* cam = TheCamera::Get()) cam->MoveToTarget(pdata->position);
        } else if (data.current_entry_index >= 1) {
            if (ExitZone* zone = ExitZone::GetIndex(data.current_entry_index)) {
                engine::Vec3 pos = zone->GetTransform().Position() + zone->entry_offset;
                player->GetTransform().SetPosition(pos);
                engine::Vec3 d = zone->entry_offset;
                // Only the level part of the offset gives the facing, which points away from the
                // zone: (0, 1, 2) becomes (0, 0, 2) and then (0, 0, 1). An offset of 0.1 or less
                // keeps the old rotation, as normalizing a zero vector has no usable result.
                d.y = 0;
                if (glm::length(d) > 0.1f) {
                    engine::Vec3 dir = glm::normalize(d);
                    player->GetTransform().SetRotation(engine::math::LookRotation(dir));
                    player->FaceTorward(player->GetPosition() + dir);
                }
                if (TheCamera* cam = TheCamera::Get()) cam->MoveToTarget(pos);
            }
        }
        // Whichever branch ran, the record ends up matching where the player really stands.
        pdata->position = player->GetPosition();
    }
}

// ---- every frame ----

void TheGame::Update() { Step(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime()); }

void TheGame::Step(float dt, float real_dt) {
    // A pause also holds the death timer, since nothing below runs.
    if (IsPaused() || game_over_) return;
    PlayerData* data = PlayerData::Get();

    if (PlayerCharacter* first = PlayerCharacter::GetFirst(); first && first->IsDead()) {
        // Counted in unscaled time, so a changed time scale does not shift the game over. Until
        // the two seconds have passed, the clock and countdowns below go on.
        death_timer += real_dt;
        if (death_timer > 2.0f) {
            game_over_ = true;
            SetEnabled(false);
            if (TheUI* ui = TheUI::Get()) ui->ShowGameOver();
            return;
        }
    }

    // Game hours per real hour, then per real second: a speed of 24 gives 24 / 3600, about 0.0067
    // hours a second, so a game day lasts one real hour. Worked out before the data check, so the
    // getters are current even with no game loaded.
    game_speed = speed_multiplier * GameData::Get().game_time_mult;
    game_speed_per_sec = game_speed / 3600.0f;
    if (!data) return;

    AdvanceClock(game_speed_per_sec * dt);
    // Play time adds up frame seconds, not game hours.
    data->play_time += dt;

    const auto& playlist = AssetData::Get().music_playlist;
    // Tracks are started without looping, so when one ends the next frame draws another, possibly
    // the same one. While music is switched off PlayMusic starts nothing, so this tries again each
    // frame and music returns soon after the switch is turned on.
    if (TheAudio* audio = TheAudio::Get(); audio && !playlist.empty() && !audio->IsMusicPlaying("music")) {
        const auto& pick = playlist[engine::Random::Range(0, static_cast<int>(playlist.size()))];
        audio->PlayMusic("music", pick.name, 0.4f, false);
    }

    UpdateDurability(*data, game_speed_per_sec * dt);
}

void TheGame::AdvanceClock(float game_hours) {
    PlayerData* data = PlayerData::Get();
    if (!data) return;
    data->day_time += game_hours;
    // One call moves on by one day at most: 23.9 plus 0.2 gives the next day at 0, not at 0.1. The
    // date is already changed when onNewDay is raised.
    if (data->day_time >= 24.0f) {
        data->day += 1;
        data->day_time = 0;  // the part past midnight is dropped
        onNewDay();
    }
}

void TheGame::UpdateDurability(PlayerData& data, float h) {
    const std::string scene = SceneNav::GetCurrentScene();

    // 1. Saved world objects, in every scene; only those of this scene can expire now.
    for (const SavedKind& kind : SavedKinds::All())
        if (kind.countdown) kind.countdown(data, h, scene);

    // 2. Inventories.
    for (auto& [uid, inv] : data.inventories)
        if (inv) inv->UpdateAllDurability(h);

    // 3. Timed bonuses of every player character.
    for (auto& [id, character] : data.player_characters) {
        if (!character) continue;
        // Ended types are gathered first, so that RemoveTimedBonus does not change the map while
        // it is being walked. A bonus with 0.5 hours left ends on a step of exactly 0.5.
        std::vector<BonusType> ended;
        for (auto& [type, bonus] : character->timed_bonus_effects) {
            if (!bonus) continue;
            bonus->time -= h;
            if (bonus->time <= 0) ended.push_back(type);
        }
        for (BonusType type : ended) character->RemoveTimedBonus(type);
    }

    // 4. Regrowth: records of other scenes wait until their scene is active.
    Regrowth::CountDown(data, h, scene);
}

// ---- scenes and slots ----

void TheGame::TransitionToScene(const std::string& scene, int entry_index) {
    // The first request wins; further ones are ignored while the flag is set. It is set only after
    // the scene name has been checked, so an unknown name does not block a later request.
    if (scene_transition) return;
    if (!SceneNav::DoSceneExist(scene)) {
        engine::Log::Info("Scene don't exist: " + scene);
        return;
    }
    scene_transition = true;
    if (BlackPanel* black = BlackPanel::Get()) black->Show(false);
    // The values are passed as parameters, not captured: a coroutine keeps its own copies of
    // by-value parameters, while captures would be lost with this temporary lambda during the
    // wait. The wait is in real seconds, so a scaled or stopped game time does not hold it up.
    StartRoutine([](std::string target, int entry) -> engine::Routine {
        co_await engine::WaitRealSeconds{1.0f};
        GoToScene(target, entry);
    }(scene, entry_index));
}

std::string TheGame::ScenePlayed(const PlayerData* data) {
    // Only the address is compared, so Load and NewGame reset played_data_; otherwise a new game
    // placed at the same address could pass for the old one.
    return data && data == played_data_ ? played_scene_ : std::string();
}

void TheGame::Continue(const std::string& scene) {
    PlayerData* data = PlayerData::LoadLast();
    // Where the game stands: the scene last played here, or for a game just read from its
    // file, the scene it was saved in (at the saved position).
    std::string stands = ScenePlayed(data);
    // An index of 0 or more means an entry into that scene was still pending, so the saved
    // position does not belong to it.
    if (stands.empty() && data && data->current_entry_index < 0) stands = data->current_scene;
    GoToScene(scene, data && !data->IsNewGame() && stands == scene ? -1 : 0);
}

void TheGame::GoToScene(const std::string& scene, int entry_index) {
    if (scene.empty()) return;
    if (PlayerData* data = PlayerData::Get()) {
        // Written before the load because RunStartup of the next scene reads both. Listeners of
        // beforeChangeScene therefore find the target in the data already, while the old scene is
        // still current.
        data->current_scene = scene;
        data->current_entry_index = entry_index;
    }
    beforeChangeScene(scene);
    SceneNav::GoTo(scene);
}

bool TheGame::Save() { return PlayerData::Get() && Save(PlayerData::FileLoaded()); }

bool TheGame::Save(const std::string& filename, std::string* error) {
    PlayerData* data = PlayerData::Get();
    if (!PlayerData::IsValidSlot(filename) || !data) {
        if (error) *error = data ? "invalid slot name" : "no game to save";
        return false;
    }
    // Live positions are copied into the records, and the index of -1 below makes the next
    // start-up use them.
    for (PlayerCharacter* player : PlayerCharacter::GetAll())
        if (PlayerCharacterData* pdata = player->SaveData()) pdata->position = player->GetPosition();
    data->current_scene = SceneNav::GetCurrentScene();
    data->current_entry_index = -1;
    // Raised before the picture and the file are made, so what listeners write into the player
    // data is still saved.
    beforeSave(filename);
    SaveThumbnail::Take(*data);
    return PlayerData::Save(filename, data, error);
}

bool TheGame::Load() { return Load(PlayerData::GetLastSave()); }

bool TheGame::Load(const std::string& filename, std::string* error) {
    if (!PlayerData::IsValidSlot(filename)) {
        if (error) *error = "invalid slot name";
        return false;
    }
    SaveTool::LoadStatus status = PlayerData::Open(filename, error);
    // Forgotten only when the running game is about to be replaced; after a failed read it goes on
    // and keeps its played scene.
    if (status == SaveTool::LoadStatus::Ok || status == SaveTool::LoadStatus::Missing) played_data_ = nullptr;
    if (status == SaveTool::LoadStatus::Missing) {
        // A slot without a file becomes a new game under that name, and the call still counts as a
        // success.
        PlayerData::Unload();
        PlayerData::NewGame(filename);
    } else if (status != SaveTool::LoadStatus::Ok) {
        return false;
    }
    PlayerData* data = PlayerData::Get();
    // Listeners hear of the loaded game before any scene change is asked for.
    afterLoad();
    // A slot never saved in a scene (a new game) restarts the scene we are in.
    if (data && !data->current_scene.empty())
        SceneNav::GoTo(data->current_scene);
    else
        SceneNav::RestartLevel();
    return true;
}

bool TheGame::NewGame() { return NewGame(PlayerData::GetLastSave(), SceneNav::GetCurrentScene()); }

bool TheGame::NewGame(const std::string& filename, const std::string& scene) {
    if (!PlayerData::IsValidSlot(filename)) return false;
    // Reset only once the name has passed, so a refused call leaves the running game as it was.
    played_data_ = nullptr;
    PlayerData::NewGame(filename);
    afterNewGame();
    SceneNav::GoTo(scene);
    return true;
}

void TheGame::DeleteGame(const std::string& filename) { PlayerData::Delete(filename); }

}  // namespace Kestrow
