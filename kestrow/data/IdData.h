#pragma once
#include <string>

#include "kestrow/data/SData.h"

namespace Kestrow {

// A record with a stable id. Saved games store this id, so it never changes between versions.
class IdData : public SData {
public:
    std::string id;
};

}  // namespace Kestrow
