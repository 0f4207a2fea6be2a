#pragma once
#include <string>

#include "engine/scene/World.h"

namespace Kestrow {

// Saves the running game without being asked: when the player pauses, when the app goes to the
// background (a phone may kill it there), before a scene change, and every few game hours
// (settings key "autosave_hours"; 0 turns the timer off). A dead player is never saved over
// the last good save. After a failure the timer waits, longer each time (a full disk is not
// written 250 times in 250 frames), and the player is told once, not at every try.
class AutoSave : public engine::System {
public:
    static constexpr const char* kHoursKey = "autosave_hours";
    static constexpr float kDefaultHours = 3;
    // Real seconds the timer waits after the first failure; doubled after each next one.
    static constexpr double kFirstRetrySeconds = 15;
    static constexpr double kMaxRetrySeconds = 600;

    static AutoSave& Get();
    // Hooks the triggers; again after a world reset, which drops the frame hook.
    static void Install();

    // Saves now when the game is in a state worth keeping; false (with a log line) otherwise.
    bool SaveNow(const std::string& reason);
    float HoursBetweenSaves() const;
    int Count() const { return count_; }
    // Failed saves since the last one that worked.
    int Failures() const { return failures_; }
    void ResetForTests();
    // Tells the player, on a page of the reading panel, that the game was not saved and why
    // (written: it was, but the slot to continue from could not be stored).
    static void TellPlayerNotSaved(const std::string& error, bool written = false);

    void OnEndFrame() override;

private:
    bool hooked_ = false;
    bool was_paused_ = false;
    float last_save_hours_ = -1;  // game time of the last save; -1 = none in this game yet
    const void* game_ = nullptr;  // the loaded game those figures belong to
    int count_ = 0;
    int failures_ = 0;
    double retry_at_ = 0;  // real time before which the timer does not try again
    bool told_unremembered_ = false;
};

}  // namespace Kestrow
