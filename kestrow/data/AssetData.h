#pragma once
#include <vector>

#include "kestrow/data/AssetRef.h"
#include "kestrow/data/DataAsset.h"

namespace Kestrow {

// Global references to object templates and music; one record.
class AssetData : public DataAsset {
public:
    AssetRef ui_canvas{AssetKind::Template};
    AssetRef ui_canvas_mobile{AssetKind::Template};
    AssetRef audio_manager{AssetKind::Template};
    AssetRef action_selector{AssetKind::Template};
    AssetRef action_progress{AssetKind::Template};
    AssetRef item_take_fx{AssetKind::Template};
    AssetRef item_select_fx{AssetKind::Template};
    AssetRef item_drag_fx{AssetKind::Template};
    AssetRef item_merge_fx{AssetKind::Template};
    std::vector<AssetRef> music_playlist;

    // The scene's asset record; an empty one when no catalog is loaded.
    static const AssetData& Get();
};

}  // namespace Kestrow
