#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

// The privacy-consent screen: the game goes on at once; the consent view opens only when the
// host asks for it, and once accepted it never asks again.
class JPrivacyPolicy : public engine::Component {
public:
    static constexpr const char* kAgreedKey = "Agree to the privacy policy";
    // Asks on the first start by itself, without waiting for the host, until it is accepted.
    bool ask_until_agreed = false;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;

    static void openGame();
    static void showPPScene();
    void onEnter();
    void onExit();
    void showPP();
};

// The details view: the policy text, asked from the host.
class JPPDetails : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void show();
    void hide();
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
