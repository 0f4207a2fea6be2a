/*
 * Holds the one shared hook set, built on first use.
 */
#include "kestrow/data/ActionHooks.h"

namespace Kestrow {

ActionHooks& ActionHooks::Get() {
    static ActionHooks hooks;
    return hooks;
}

}  // namespace Kestrow
