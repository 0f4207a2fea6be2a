#pragma once
#include "kestrow/data/DataAsset.h"

namespace Kestrow {

// Common base of the catalog records that saved state or the world re-creates.
class SData : public DataAsset {};

}  // namespace Kestrow
