#pragma once
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"

namespace engine {

// {"target": path (default "." the template root), "component": kind, "method": name,
//  "arg": constant (optional int, float or string)}. The method must be registered with
// UiMethods and the target must carry that component once the tree is built.
template <>
struct FieldCodec<UiCall> {
    static void Read(const Json& j, UiCall& v, LoadContext& ctx);
    static Json Write(const UiCall& v);
};

}  // namespace engine
