#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "kestrow/meta/BasePanel.h"

// The lucky bag: tap quickly to fill the bar; a full bar asks for a video and the stamina
// reward follows whatever its answer.
class FDPanel : public BasePanel {
public:
    static constexpr const char* kName = "FDPanel";
    float closeBtnTime = 5;
    int btnMax = 5;

    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void Update() override;
    void OnTap();
    void OnClose();
    float TapCount() const { return count_; }
    int Presentation() const { return presentation_; }
    // 1..3 stamina, shown in a tip.
    static void Reward();

protected:
    virtual const char* VideoName() const { return "Random props"; }
    virtual const char* TapSound() const { return "Sounds/FDBtn"; }
    void Tap();
    float count_ = 0, decay_timer_ = 0, close_timer_ = 0;
    int presentation_ = 0;
};

// The lucky-bag rain the host can push: bags fall during a countdown; tapping them fills the
// same bar.
class FDYPanel : public FDPanel {
public:
    static constexpr const char* kName = "FDYPanel";
    float time = 10;           // countdown, seconds of real time
    float createSpeed = 0.4f;  // a new bag every so many seconds
    float minDownSpeed = 120, maxDownSpeed = 260;

    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void Update() override;
    void OnBag(engine::Object* bag);
    float TimeLeft() const { return left_; }

protected:
    const char* VideoName() const override { return "Lucky bag rain"; }
    const char* TapSound() const override { return "Sounds/红包雨点击音效"; }

private:
    struct Bag {
        engine::Ref<engine::Object> bag;
        float speed;
    };
    std::vector<Bag> bags_;
    float left_ = 0, spawn_timer_ = 0;
    bool ended_ = false;
};
