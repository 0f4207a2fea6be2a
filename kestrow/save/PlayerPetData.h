#pragma once
#include <string>

namespace Kestrow {

// A pet of the player (saved).
struct PlayerPetData {
    std::string pet_id;  // a CharacterData id
    std::string uid;
};

}  // namespace Kestrow
