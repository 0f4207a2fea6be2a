#pragma once
#include <string>

namespace Kestrow {

// A new unique id: a length drawn from min..max-1, each character drawn from the 62 letters and
// digits, all from the global engine::Random (so a seeded run draws the same ids).
std::string GenerateUniqueID(int min = 11, int max = 17);

}  // namespace Kestrow
