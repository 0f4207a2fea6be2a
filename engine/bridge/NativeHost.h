#pragma once
#include <string>

namespace engine {

// The application around the game that shows advertisements and owns the channel settings.
// The game calls one of its methods by name with one string argument; it answers later with
// named messages posted to `HostBridge`. On Android the call is a JNI call on the activity.
class NativeHost {
public:
    virtual ~NativeHost() = default;
    virtual void Call(const std::string& method, const std::string& argument) = 0;
};

}  // namespace engine
