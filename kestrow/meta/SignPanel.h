#pragma once
#include <array>

#include "kestrow/meta/BasePanel.h"

// The seven-day sign-in calendar. Day records: 0 open, 1 not yet due, 2 signed. A missed
// day can be made up by a video. Day buttons are "Form/Days/Day0" .. "Day6"; each button's
// children 3, 4 and 5 are the not-yet-due cover, the sign-today mark and the signed mark.
class SignPanel : public BasePanel {
public:
    static constexpr const char* kName = "SignPanel";
    static constexpr int rewardDay = 7;

    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;

    // Today's index in the calendar: 0 before the first sign-in, else the days since it
    // (0 when the clock reads a date before it), at most 7.
    static int DiffDay();
    static int Record(int day);
    // Today's day can still be signed (the calendar is not over and today is not signed).
    static bool CanSignToday();
    void Sign(int id);
    void BuSign(int id);
    void OnClose();
    static void GrantDay(int day);

private:
    void Store();
    std::array<int, rewardDay> records_{};
};
