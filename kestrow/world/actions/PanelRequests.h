#pragma once
#include <string>

#include "engine/core/Event.h"

namespace Kestrow {

// What the reading and learning actions ask of panels that open on demand. The reading panels
// and the craft panel answer by subscribing; until they exist the requests are only kept, so
// the actions behave the same with or without them.
class PanelRequests {
public:
    struct Read {
        int panel = 0;  // 0: a text page, 1: a picture
        int player_id = 0;
        std::string title;
        std::string text;
        std::string image;
    };

    static engine::Event<const Read&>& onRead();
    static engine::Event<int>& onRefreshCraft();  // player id

    static void OpenRead(const Read& request);
    static void RefreshCraftPanel(int player_id);

    // The latest requests, for whoever opens late and for tests.
    static const Read* LastRead();
    static int CraftRefreshCount();
    static void Clear();
};

}  // namespace Kestrow
