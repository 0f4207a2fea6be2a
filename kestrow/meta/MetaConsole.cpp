// The meta-game's console fields (stamina, tickets) and the clock a script can set.
#include "engine/console/Console.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/MetaClock.h"
#include "kestrow/meta/UIManager.h"

namespace {
using Json = engine::Console::Json;

const bool kMetaConsoleRegistered = [] {
    engine::Console::AddStateProvider("meta", [](Json& s) {
        s["stamina"] = BrawnManager::Brawns();
        s["tickets"] = BrawnManager::Coins();
        s["meta_panels"] = UIManager::OpenPanels();
    });
    // {"op":"clock","set":seconds since the epoch} or {"op":"clock","advance":seconds};
    // {"op":"clock","real":true} goes back to the wall clock.
    engine::Console::Register("clock", [](const Json& args) {
        constexpr int64_t kYear3000 = 32503680000;
        // The first key present wins, in the order real, set, advance. The value of "real" is not
        // read, only its presence.
        if (args.contains("real")) {
            MetaClock::Set(std::nullopt);
        } else if (args.contains("set")) {
            MetaClock::Set(engine::Console::Integer(args, "set", 0, kYear3000));
        } else if (args.contains("advance")) {
            int64_t by = engine::Console::Integer(args, "advance", -kYear3000, kYear3000);
            // The sum is worked out here and not through MetaClock::Advance, so it can be checked
            // before it is stored: a refused advance leaves the clock as it was. Both terms are
            // small enough that the addition cannot overflow while the clock reads an ordinary
            // date.
            int64_t to = MetaClock::Now() + by;
            if (to < 0 || to > kYear3000) throw engine::ConsoleError("clock: the result is out of range");
            MetaClock::Set(to);
        } else {
            throw engine::ConsoleError("clock needs \"set\", \"advance\" or \"real\"");
        }
        // The reply is read back from the clock, so it shows the time now in force.
        return Json{{"now", MetaClock::Now()}, {"time", MetaClock::Format(MetaClock::Now())}};
    });
    return true;
}();
}  // namespace
