#pragma once
#include <string>

namespace engine {
class Object;
}

namespace Kestrow {

// The unique id an object carries through its UniqueID component, for the world layer.
struct ObjectUid {
    // "" when the object has no id.
    static std::string Get(const engine::Object* obj);
    // Sets the id (adding the component when the object has none); "" clears it.
    static void Set(engine::Object* obj, const std::string& uid);
};

}  // namespace Kestrow
