#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

// Shows the lucky-bag panels when the host pushes an operation. The panel classes are fields
// so a scene can swap them; without a component in the scene the defaults are used.
class JOperateFunction : public engine::Component {
public:
    std::string LBR = "FDYPanel";  // the lucky-bag rain
    std::string RP = "FDPanel";    // random props

    static void Reflect(engine::TypeBuilder& t);
    static void AcceptOperate(const std::string& type);
};
