#pragma once
#include "engine/core/Event.h"

namespace engine {

// The application's life on the device. A phone may kill a backgrounded app without another
// word, so whatever must survive is written when it goes to the background.
struct AppEvents {
    static inline Event<> willEnterBackground;
    static inline Event<> didEnterForeground;
};

}  // namespace engine
