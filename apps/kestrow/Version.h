#pragma once
#include <string>

// What `kestrow --version` prints: "kestrow 0.1.0 (commit 1a2b3c4d5e6f)".
std::string KestrowVersionLine();
