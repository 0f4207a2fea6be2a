/*
 * Builds the version line from macros with adjacent string pieces.
 */
#include "Version.h"

#include "KestrowVersion.h"

std::string KestrowVersionLine() {
    return std::string("kestrow ") + KESTROW_VERSION + " (commit " + KESTROW_COMMIT + ")";
}
