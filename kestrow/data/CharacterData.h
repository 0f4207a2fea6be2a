#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kestrow/data/CraftData.h"

namespace Kestrow {

// A creature that can be created (crafted, tamed, bred).
class CharacterData : public CraftData {
public:
    AssetRef character_template{AssetKind::Template};
    const ItemData* take_item_data = nullptr;

    const CharacterData* GetCharacter() const override { return this; }

    static void Load(const std::string& folder);
    static const CharacterData* Get(std::string_view character_id);
    static const std::vector<const CharacterData*>& GetAll();
};

}  // namespace Kestrow
