#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

// Objects shown by the channel settings: each asks for them when it starts and shows its
// object exactly when its flag is set.
class AdIconScripts : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};

class AdShowSideBar : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void OnClick();
};

// Insets its rectangle by the channel's safe-area size: both sides in landscape, the top in
// portrait.
class AdaptScreen : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Apply(int safe_size, bool landscape);
};

// Asks for the icon advertisement when it starts.
class AdShowNotBtnView : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
};
