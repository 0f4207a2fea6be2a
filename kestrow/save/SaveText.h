#pragma once
#include <string>

namespace Kestrow {

// A float as the game prints it in texts: up to 7 significant digits ("1.5", "1E+30").
std::string FormatSaveFloat(float v);

}  // namespace Kestrow
