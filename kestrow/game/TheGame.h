#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerData;

// The game loop of a gameplay scene: saved state loaded first, the saved objects re-created at
// start, the clock, pause, countdowns by game hours, music, death, scene changes and the slot
// operations the menus call.
class TheGame : public engine::Component {
public:
    engine::Event<const std::string&> beforeSave;
    engine::Event<bool> onPause;
    engine::Event<> onStartNewGame;
    engine::Event<> onNewDay;
    static inline engine::Event<> afterLoad;
    static inline engine::Event<> afterNewGame;
    static inline engine::Event<const std::string&> beforeChangeScene;

    bool paused_by_player = false;
    bool paused_by_script = false;
    float death_timer = 0;
    float speed_multiplier = 1;
    bool scene_transition = false;
    float game_speed = 1;
    float game_speed_per_sec = 0.002f;

    TheGame() = default;
    ~TheGame() override;
    static void Reflect(engine::TypeBuilder& t);
    // Runs before the other components of the scene each frame.
    int ExecutionOrder() const override { return -1000; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static TheGame* Get();
    static TheGame* Find();
    // Paused by the player or by a script; false without a game loop.
    static bool IsGamePaused();

    bool IsPaused() const { return paused_by_player || paused_by_script; }
    bool IsPausedByPlayer() const { return paused_by_player; }
    bool IsPausedByScript() const { return paused_by_script; }
    void Pause();
    void Unpause();
    void PauseScripts();
    void UnpauseScripts();

    void SetGameSpeedMultiplier(float mult) { speed_multiplier = mult; }
    float GetGameTimeSpeed() const { return game_speed; }
    float GetGameTimeSpeedPerSec() const { return game_speed_per_sec; }
    float GetTimestamp() const;
    bool IsNight() const;
    bool IsWeather(WeatherEffect effect) const;
    static bool IsMobile() { return mobile_; }
    // The game always runs in mobile mode; tests switch it off to reach the desktop branches.
    static void SetMobileForTests(bool mobile) { mobile_ = mobile; }
    // True once the player has been dead long enough that the loop stopped.
    bool IsGameOver() const { return game_over_; }

    void TransitionToScene(const std::string& scene, int entry_index);
    static void GoToScene(const std::string& scene, int entry_index = 0);

    // False, with why in error, when the slot name is invalid or the file was not written.
    bool Save();
    bool Save(const std::string& filename, std::string* error = nullptr);
    static bool Load();
    // False, with why in error, for an invalid name or a slot file that cannot be read: the
    // running game goes on. A slot never saved starts a new game under its name.
    static bool Load(const std::string& filename, std::string* error = nullptr);
    static bool NewGame();
    static bool NewGame(const std::string& filename, const std::string& scene);
    static void DeleteGame(const std::string& filename);

    // One frame of the loop with a frame time and a real time (public for tests and tools).
    void Step(float dt, float real_dt);
    // Advances the clock; raises onNewDay when it passes midnight.
    void AdvanceClock(float game_hours);
    // Counts down durability, spoilage, timed bonuses and regrowth of the saved game.
    static void UpdateDurability(PlayerData& data, float game_hours);

    // The object the re-created saved objects are parented to.
    engine::Object* SpawnContainer() const;

    // The gameplay scene this saved game was last played in by this process ("" when none):
    // the player's saved position belongs to it, even after a trip to the menu.
    static std::string ScenePlayed(const PlayerData* data);
    // Into scene with the saved game: where the player stood when the game stands in that
    // scene (last played there, or saved there), else (a new game, another scene) at the
    // scene's entry.
    static void Continue(const std::string& scene);

private:
    static inline bool mobile_ = true;
    static inline std::string played_scene_;
    static inline const PlayerData* played_data_ = nullptr;
    void RunStartup();
    void PlacePlayers(PlayerData& data);

    engine::Ref<engine::Object> container_;
    bool game_over_ = false;
};

}  // namespace Kestrow
