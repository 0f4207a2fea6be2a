#pragma once
#include "engine/console/Console.h"

namespace engine {
class Object;
}

namespace Kestrow {

// What the console's `find` adds for an object with hit points or a creature's mind: `hp`,
// `max_hp`, and for creatures `creature` (animal, bird or character) and `state`.
void DescribeCreature(const engine::Object& object, engine::Console::Json& out);

}  // namespace Kestrow
