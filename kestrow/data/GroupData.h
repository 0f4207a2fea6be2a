#pragma once
#include <string>

#include "kestrow/data/AssetRef.h"
#include "kestrow/data/DataAsset.h"
#include "kestrow/data/DisplayLanguage.h"

namespace Kestrow {

// A tag shared by records (wood, axe, fire ...). Groups are compared by identity, never by id.
class GroupData : public DataAsset {
public:
    std::string group_id;
    std::string title;
    std::string titlech;
    AssetRef icon{AssetKind::Sprite};

    const std::string& GetTitle() const { return DisplayLanguage::Pick(title, titlech); }
};

}  // namespace Kestrow
