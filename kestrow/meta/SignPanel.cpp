/*
 * Runs a seven-day reward calendar kept in Settings as one record per day and the date of the
 * first sign-in, from which DiffDay works out today's index. Init loads the records, corrects them
 * against today and draws the day buttons, so Sign and BuSign call it before they read records_.
 * Sign marks today, stores the whole calendar and pays the reward; BuSign does the same for one
 * missed day once a video has been watched. Both then run Init again to redraw.
 */
#include "kestrow/meta/SignPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/MetaClock.h"
#include "kestrow/meta/RewardGrants.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(SignPanel);

namespace {
using engine::Settings;
const bool kSignPanelWired = [] {
    engine::UiMethods::Add<SignPanel>("SignPanel", "Sign", &SignPanel::Sign);
    engine::UiMethods::Add<SignPanel>("SignPanel", "BuSign", &SignPanel::BuSign);
    engine::UiMethods::Add<SignPanel>("SignPanel", "OnClose", &SignPanel::OnClose);
    return true;
}();
// Days count from zero in keys and paths alike: the fourth day is "CheckInRecord3" and
// "Form/Days/Day3".
std::string SignPanelKey(int day) { return "CheckInRecord" + std::to_string(day); }
std::string DayPath(int day) { return "Form/Days/Day" + std::to_string(day); }
}  // namespace

void SignPanel::Reflect(engine::TypeBuilder& t) {
    (void)kSignPanelWired;
    BasePanel::Reflect(t);
}

void SignPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}

void SignPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}

int SignPanel::DiffDay() {
    auto first = MetaClock::ParseDate(Settings::GetString("checkDay"));
    if (!first) return 0;
    int days = AdShow::AdDayDiff(*first, MetaClock::Now());
    // A difference of -1 becomes 0 and one of 12 becomes 7. As 7 is one past the last record,
    // callers must compare with rewardDay before they index by it.
    return std::clamp(days, 0, rewardDay);
}

int SignPanel::Record(int day) { return Settings::GetInt(SignPanelKey(day)); }

bool SignPanel::CanSignToday() {
    // Reads the store, not records_, so the answer does not depend on a panel having been
    // initialised. The range test comes first because day 7 has no record.
    const int today = DiffDay();
    if (today >= rewardDay || Record(today) == 2) return false;
    // Signed on the first day and asked again the same day: the calendar says so itself.
    for (int d = 0; d < rewardDay; ++d)
        if (today == 0 && Record(d) == 2) return false;
    return true;
}

void SignPanel::Init() {
    int today = DiffDay();
    for (int d = 0; d < rewardDay; ++d) {
        // Out-of-range records are pulled in, so a stored 5 counts as signed. With today at 2, an
        // unsigned day 4 becomes 1 and a day 1 still marked 1 becomes 0. These corrections stay in
        // records_ until Store writes them.
        records_[d] = std::clamp(Record(d), 0, 2);
        if (d > today && records_[d] != 2) records_[d] = 1;
        // A past day left unsigned is missed, open to a make-up, whatever it was marked before.
        if (d < today && records_[d] == 1) records_[d] = 0;
    }
    for (int d = 0; d < rewardDay; ++d) {
        engine::Object* b = Child(DayPath(d));
        if (!b) continue;
        const auto& kids = b->GetTransform().Children();
        // Children 3 to 5 are used below, so a button with fewer than six is left as it is.
        if (kids.size() < 6) continue;
        auto show = [&](size_t i, bool on) { kids[i]->GetObject()->SetActive(on); };
        bool signed_ = records_[d] == 2;
        bool is_today = d == today && !signed_;
        // At most one of the three marks is on, and none on a missed day. Today may still hold a 1
        // from when it was not yet due, hence the test that keeps the cover off it.
        show(3, records_[d] == 1 && d != today);
        show(4, is_today);
        show(5, signed_);
    }
}

void SignPanel::Store() {
    for (int d = 0; d < rewardDay; ++d) Settings::SetInt(SignPanelKey(d), records_[d]);
    Settings::Save();
}

void SignPanel::Sign(int id) {
    // Loads the records afresh, since the date may have changed while the panel stood open.
    Init();
    int today = DiffDay();
    // A missed day's button offers the make-up.
    if (id >= 0 && id < today) {
        // BuSign plays the click itself, so this branch leaves before PlayButton. A past day
        // already signed also comes here and is refused there.
        BuSign(id);
        return;
    }
    PlayButton();
    bool any_signed = std::any_of(records_.begin(), records_.end(), [](int r) { return r == 2; });
    if (any_signed && today == 0) {
        AdShow::AdAlert("今日已签到!", "Signed in!");
        return;
    }
    if (today >= rewardDay) {
        engine::Log::Info("The sign-in calendar is complete");
        return;
    }
    if (id != today) {
        engine::Log::Info("Only today's day can be signed");
        return;
    }
    if (records_[today] == 2) {
        engine::Log::Info("Today is signed already");
        return;
    }
    records_[today] = 2;
    Settings::SetInt("checkDayCount", Settings::GetInt("checkDayCount") + 1);
    // Day 0 gets this far only while no day is signed, so the start date is set once, by the first
    // sign-in. It must come before Store, which saves the settings.
    if (today == 0) Settings::SetString("checkDay", MetaClock::FormatDate(MetaClock::Now()));
    Store();
    // Paid after the record is saved, so a repeated press finds a 2 and stops above.
    GrantDay(today);
    Init();
}

void SignPanel::BuSign(int id) {
    PlayButton();
    Init();
    int today = DiffDay();
    // Only a day already past and still open can be made up; anything else would sign twice.
    if (id < 0 || id >= rewardDay || id >= today || records_[id] != 0) {
        engine::Log::Info("No make-up for day " + std::to_string(id));
        return;
    }
    engine::Ref<SignPanel> self(this);
    ClientIdeSystem::Control(ClientIde::Video, "sign", true, [self, id](bool ok) {
        if (!ok) {
            AdShow::AdAlert("观看完整视频才能补签成功!",
                            "Only by watching the complete video can the endorsement be successful!");
            return;
        }
        // Read again: the store may have changed while the video played.
        if (Record(id) == 2) return;
        // Everything up to the reward works without the panel, so a make-up still counts if the
        // panel is gone when the video ends; only the redraw needs it.
        Settings::SetInt(SignPanelKey(id), 2);
        Settings::Save();
        GrantDay(id);
        if (self) self->Init();
    });
}

// Pays without looking at the records, so callers must mark the day first. Days count from zero,
// and one outside 0 to 6 gives neither reward nor message.
void SignPanel::GrantDay(int day) {
    switch (day) {
        case 0:
            BrawnManager::AddBrawns(2);
            break;
        case 1:
            BrawnManager::AddBrawns(4);
            break;
        case 2:
            RewardGrants::Grant("scroll_gun");
            break;
        case 3:
            BrawnManager::AddBrawns(7);
            break;
        case 4:
            RewardGrants::Grant("bread");
            break;
        case 5:
            RewardGrants::Grant("pokebowl");
            break;
        case 6:
            RewardGrants::Grant("map");
            break;
        default:
            return;
    }
    AdShow::AdAlert("恭喜签到获得奖励!", "Congratulations on signing get rewards!");
}

void SignPanel::OnClose() {
    PlayButton();
    UIManager::HidePanel<SignPanel>();
}
