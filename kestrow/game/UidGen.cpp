/*
 * Builds a random alphanumeric id by drawing a length first and then that many characters.
 */
#include "kestrow/game/UidGen.h"

#include "engine/core/Random.h"

namespace Kestrow {

std::string GenerateUniqueID(int min, int max) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    int length = engine::Random::Range(min, max);
    std::string id;
    id.reserve(length > 0 ? length : 0);
    // The upper bound is exclusive, so 62 never picks the array's terminating null.
    for (int i = 0; i < length; ++i) id += kLetters[engine::Random::Range(0, 62)];
    return id;
}

}  // namespace Kestrow
