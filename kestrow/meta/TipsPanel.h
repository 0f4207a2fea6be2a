#pragma once
#include <functional>

#include "kestrow/meta/BasePanel.h"

// A reward tip: the reward's picture and count; its button runs the caller's action and closes.
class TipsPanel : public BasePanel {
public:
    static constexpr const char* kName = "TipsPanel";
    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void UpdateContext(int type, int count, std::function<void()> cellBack);
    void OnGet();
    int Kind() const { return kind_; }
    int Count() const { return count_; }

private:
    std::function<void()> GetAction;
    int kind_ = 1, count_ = 0;
};

// The loading bar: fills in ten steps of 0.1 s real time, then runs its action and hides.
class LoadPanel : public BasePanel {
public:
    static constexpr const char* kName = "LoadPanel";
    float speed = 0.1f;
    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void ShowPanel() override;
    void GoMain(std::function<void()> action);
    float Value() const { return value_; }

private:
    float value_ = 0;
};
