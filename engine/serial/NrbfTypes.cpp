/*
 * Gives the byte sizes of NRBF primitive types, checks raw type codes and turns a read error into
 * text.
 */
#include "engine/serial/NrbfTypes.h"

namespace engine::nrbf {

size_t PrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

// Code 4 lies inside the range but has no enumerator, so it needs its own test. None (0), Null
// (17) and String (18) are enumerators and still give false.
bool IsValidPrimitive(uint8_t code) { return code >= 1 && code <= 16 && code != 4; }

std::string Error::Text() const { return message + " (at byte " + std::to_string(offset) + ")"; }

}  // namespace engine::nrbf
