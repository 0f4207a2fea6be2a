#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kestrow/data/AssetRef.h"
#include "kestrow/data/IdData.h"

namespace Kestrow {

// A free object template that saved state can re-create by id.
class SpawnData : public IdData {
public:
    AssetRef template_ref{AssetKind::Template};  // the designer field "template"

    static void Load(const std::string& folder);
    static const SpawnData* Get(std::string_view id);
    static const std::vector<const SpawnData*>& GetAll();
};

}  // namespace Kestrow
