/*
 * Copies the day and the hour from PlayerData into two texts and a dial on each frame, and leaves
 * them as they were while there is no player data. Each widget is optional, and an unset one is
 * skipped without affecting the others.
 */
#include "kestrow/ui/TimeClockUI.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/HudTexts.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(TimeClockUI);

void TimeClockUI::Reflect(engine::TypeBuilder& t) {
    t.Field("day_txt", &TimeClockUI::day_txt)
        .Field("time_txt", &TimeClockUI::time_txt)
        .Field("clock_fill", &TimeClockUI::clock_fill);
}

void TimeClockUI::Update() {
    if (const PlayerData* d = PlayerData::Get()) Show(d->day, d->day_time);
}

std::string TimeClockUI::TimeText(float day_time) {
    const int hours = static_cast<int>(std::floor(day_time));
    // Both parts are rounded down, so 13.75 gives 13 and fmod(825, 60) = 45, shown as "13:45".
    const int minutes = static_cast<int>(std::floor(std::fmod(day_time * 60.0f, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", hours, minutes);
    return buf;
}

void TimeClockUI::Show(int day, float day_time) {
    if (engine::UiText* t = day_txt.get()) SetNumberText(*t, "hud.day", day, "DAY {n}", "第 {n} 天");
    if (engine::UiText* t = time_txt.get()) t->SetText(TimeText(day_time));
    if (engine::UiImage* f = clock_fill.get()) {
        const bool morning = day_time <= 12;
        f->fill_clockwise = morning;
        // Both branches meet at a full dial at noon: 6 gives 0.5, 12 gives 1, 18 gives -0.5 + 1 =
        // 0.5 and 24 gives 0.
        f->SetFillAmount(morning ? day_time / 12.0f : (day_time - 12.0f) / -12.0f + 1.0f);
    }
}

}  // namespace Kestrow
