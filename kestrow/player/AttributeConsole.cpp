// The body in the automation console: `set_attribute` and `skip` (game hours pass).
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/console/Console.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {
namespace {

using Json = engine::Console::Json;

// Game hours one skipped frame may cover: small enough that heat settles inside its 0.1 band
// at the default 25 per hour and every drain stays a smooth line.
constexpr double kHoursPerFrame = 0.004;
// A skip that stops advancing (the player died and the loop stopped) gives up after this.
constexpr int kStalledFrames = 600;

// {"op": "set_attribute", "name": "Hunger", "value": 0}
Json SetAttribute(const Json& args) {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterAttribute* attr = p ? p->Attributes() : nullptr;
    if (!attr) throw engine::ConsoleError("no player");
    if (!args.contains("name") || !args["name"].is_string())
        throw engine::ConsoleError("name must be an attribute name such as \"Hunger\"");
    std::string name = args["name"].get<std::string>();
    std::optional<AttributeType> type = ParseEnum<AttributeType>(name);
    if (!type || *type == AttributeType::None || !attr->HasAttribute(*type))
        throw engine::ConsoleError("the player has no attribute " + name);
    if (!args.contains("value") || !args["value"].is_number())
        throw engine::ConsoleError("value must be a number");
    double value = args["value"].get<double>();
    if (!std::isfinite(value)) throw engine::ConsoleError("value must be a finite number");
    attr->SetAttribute(*type, static_cast<float>(value));
    return Json{{"value", attr->GetAttributeValue(*type)}};
}

// {"op": "gain_xp", "track": "gathering", "xp": 100}: as a finished harvest or craft credits it.
Json GainXP(const Json& args) {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterAttribute* attr = p ? p->Attributes() : nullptr;
    if (!attr) throw engine::ConsoleError("no player");
    if (!args.contains("track") || !args["track"].is_string() || args["track"].get<std::string>().empty())
        throw engine::ConsoleError("track must be the id of a level track");
    std::string track = args["track"].get<std::string>();
    int xp = static_cast<int>(engine::Console::Integer(args, "xp", 1, INT32_MAX));
    attr->GainXP(track, xp);
    return Json{{"level", attr->GetLevel(track)}, {"xp", attr->GetXP(track)}};
}

// The saved game's clock in game hours (0 without one).
double ClockHours() {
    const PlayerData* d = PlayerData::Get();
    return d ? double(d->day) * 24 + double(d->day_time) : 0;
}

// {"op": "skip", "hours": 12}: frames at the game's own frame time, with the clock sped up
// as sleeping does, until that many game hours have passed.
Json Skip(const Json& args) {
    if (!args.contains("hours") || !args["hours"].is_number())
        throw engine::ConsoleError("hours must be a number of game hours");
    double hours = args["hours"].get<double>();
    if (!(hours >= 0) || hours > 24 * 30) throw engine::ConsoleError("hours must be from 0 to 720");
    TheGame* game = TheGame::Get();
    if (!game) throw engine::ConsoleError("no game clock in this scene");
    if (game->IsPaused()) throw engine::ConsoleError("the game is paused");

    engine::Engine& eng = engine::Engine::Get();
    double done = 0;
    int64_t frames = 0;
    int stalled = 0;
    float base = game->speed_multiplier;
    float factor = 1;
    float used = base;  // the multiplier the last frame's clock speed was computed with
    while (done < hours - 1e-9 && !eng.QuitRequested() && frames < engine::Engine::kMaxStepFrames) {
        // Someone else changed the multiplier (sleep began or ended): that is the new base.
        if (game->speed_multiplier != base * factor) base = game->speed_multiplier;
        double unit = used > 0 ? game->GetGameTimeSpeedPerSec() / used : 0;  // hours per second at 1
        double at_base = unit * base * engine::Time::DeltaTime();
        double want = std::min(kHoursPerFrame, hours - done);
        factor = at_base > 0 ? static_cast<float>(std::max(want / at_base, 1e-6)) : 1.0f;
        used = game->speed_multiplier = base * factor;
        // The hours the clock really moved: after the player's death the loop stops, and those
        // frames pass no game time at all.
        const double before = ClockHours();
        eng.Frame();
        ++frames;
        game = TheGame::Get();
        if (!game) break;
        double step = std::max(0.0, ClockHours() - before);
        done += step;
        stalled = step > 0 ? 0 : stalled + 1;
        if (stalled >= kStalledFrames) break;
    }
    if (TheGame* g = TheGame::Get(); g && g->speed_multiplier == base * factor) g->speed_multiplier = base;
    return Json{{"frames", frames}, {"hours", done}, {"frame", engine::Time::FrameCount()}};
}

const bool kAttributeConsoleRegistered = [] {
    engine::Console::Register("set_attribute", SetAttribute);
    engine::Console::Register("skip", Skip);
    engine::Console::Register("gain_xp", GainXP);
    return true;
}();

}  // namespace
}  // namespace Kestrow
