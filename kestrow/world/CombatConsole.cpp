// The console ops of fighting and growing: `attack`, and the plant and regrowth counts of `state`.
#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Plant.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;

// Runs during static initialisation, so the op and the state provider exist without anyone calling
// this code.
const bool kCombatConsoleRegistered = [] {
    engine::Console::AddStateProvider("plants", [](Json& s) {
        s["plants"] = Plant::Count();
        // With no save loaded only the live plant count is reported, and the two saved counts are
        // left out.
        if (const PlayerData* d = PlayerData::Get()) {
            s["sowed_plants"] = d->sowed_plants.Count();
            s["regrowth"] = d->world_regrowth.Count();
        }
    });
    engine::Console::Register("attack", [](const Json& args) {
        auto it = args.find("uid");
        // The type test must precede the string read, which would throw a JSON error of its own on
        // a uid such as 7.
        if (it == args.end() || !it->is_string() || it->get<std::string>().empty())
            throw engine::ConsoleError("attack needs \"uid\" of a target");
        engine::Object* o = UniqueID::GetByID(it->get<std::string>());
        Destructible* target = o ? o->GetComponent<Destructible>() : nullptr;
        if (!target)
            throw engine::ConsoleError("no object with hit points has uid " + it->get<std::string>());
        PlayerCharacter* p = PlayerCharacter::GetFirst();
        if (!p) throw engine::ConsoleError("no player");
        if (target->IsDead()) throw engine::ConsoleError("the target is dead");
        p->Attack(target->GetObject());
        // Reports the hit points as they stand when Attack returns, not the result of a finished
        // fight.
        return Json{{"hp", target->hp}};
    });
    return true;
}();
}  // namespace
}  // namespace Kestrow
