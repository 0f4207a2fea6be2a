#pragma once
// The facade lives with the bridge; gameplay code names it from inside the Kestrow namespace.
#include "kestrow/bridge/AdShow.h"

namespace Kestrow {
using ::AdShow;
}  // namespace Kestrow
