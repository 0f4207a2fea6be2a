#pragma once
#include "kestrow/meta/BasePanel.h"

// The launch screen's bar: fills on real time, then the menu scene loads.
class StartPanel : public BasePanel {
public:
    static constexpr const char* kName = "StartPanel";
    float speed = 0.1f;
    std::string next_scene = "mainMenu";

    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void Init() override;
    float Value() const { return value_; }

private:
    float value_ = 0;
};
