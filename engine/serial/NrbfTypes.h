#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::nrbf {

// Record type codes: the first byte of every record in the stream.
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// How a member or array element is typed.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// Fixed size in bytes of a primitive, 0 for the variable ones (Char, Decimal) and invalid codes.
size_t PrimitiveSize(PrimitiveType t);
bool IsValidPrimitive(uint8_t code);

// Type of one member: the type byte and, where the format has one, its additional info.
struct MemberType {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string class_name;                         // SystemClass and Class
    int32_t library = 0;                            // Class: library record id

    static MemberType Prim(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
    static MemberType Str() { return {BinaryType::String, PrimitiveType::None, {}, 0}; }
    static MemberType System(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0};
    }
    static MemberType Game(std::string name, int32_t library) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), library};
    }
    bool operator==(const MemberType&) const = default;
};

// DateTime: bits 0-61 ticks, bits 62-63 kind.
enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
constexpr uint64_t kDateTimeTicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kMaxDateTimeTicks = 3155378975999999999ull;
inline uint64_t PackDateTime(int64_t ticks, DateTimeKind kind) {
    return (static_cast<uint64_t>(ticks) & kDateTimeTicksMask) | (uint64_t(kind) << 62);
}

// What went wrong while reading a stream, and where.
struct Error {
    std::string message;
    size_t offset = 0;
    std::string Text() const;  // message + " (at byte N)"
};

}  // namespace engine::nrbf
