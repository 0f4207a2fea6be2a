/*
 * Turns floats, and the vectors and quaternions made of them, into display text, with each
 * component going through FormatSaveFloat.
 */
#include "kestrow/save/SaveText.h"

#include <cmath>
#include <cstdio>

#include "kestrow/save/QuaternionData.h"
#include "kestrow/save/Vector3Data.h"

namespace Kestrow {

std::string FormatSaveFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Seven digits can be fewer than the float holds: 16777216 comes out as 1.677722E+07.
    std::snprintf(buf, sizeof buf, "%.7G", double(v));
    return buf;
}

std::string Vector3Data::ToString() const {
    return "[" + FormatSaveFloat(x) + ", " + FormatSaveFloat(y) + ", " + FormatSaveFloat(z) + "]";
}

std::string QuaternionData::ToString() const {
    return "[" + FormatSaveFloat(x) + ", " + FormatSaveFloat(y) + ", " + FormatSaveFloat(z) + ", " +
           FormatSaveFloat(w) + "]";
}

}  // namespace Kestrow
