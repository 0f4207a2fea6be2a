#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// The character skins on offer, what each costs and how it dresses the player, and their
// state in the settings store (0 not owned, 1 owned, 2 in use).
struct SkinLook {
    int id = 0;
    int price = 0;
    std::string name_key;  // text key of its name
    engine::Color shirt, pants;
    std::string wear;  // "" none, "hat" or "cap"
    engine::Color wear_color;
};

class Skins {
public:
    static constexpr const char* SaveSkinName = "ZelmoItemSkin";
    static constexpr const char* SaveCurrentSkinName = "CurrentZelmoSkinNum";

    static const std::vector<SkinLook>& All();
    static const SkinLook* Find(int id);
    static int State(int id);
    static void SetState(int id, int state);
    // The skin in use; an id that names no skin counts as the first.
    static int Current();
    // Skin 0 is owned and in use until another is chosen.
    static void EnsureDefault();
    // Marks id in use and the one in use before it owned. False for an id not offered or not owned.
    static bool Use(int id);
    // Puts wrong values back (an unknown current skin, a state outside 0..2, two skins in use),
    // logging each; true when something was repaired.
    static bool Repair();
};
