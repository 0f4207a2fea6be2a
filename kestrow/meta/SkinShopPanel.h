#pragma once
#include <vector>

#include "kestrow/meta/BasePanel.h"

// One entry of the skin shop: its price badge and buy button, or use, or the "in use" mark.
class SkinItem : public engine::Component {
public:
    int id = 0;
    int price = 0;
    int state = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void UpdateState(int s);
    void OnBuy();
    void OnUse();
};

// Skins bought with revive tickets; the one in use dresses the player in the world.
class SkinShopPanel : public BasePanel {
public:
    static constexpr const char* kName = "SkinShopPanel";

    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void Init() override;
    // The ticket count follows rewards collected while the shop is open.
    void Update() override { ChangeCoins(); }
    void Buy(int id);
    void Use(int id);
    void RefItem();
    void ChangeCoins();
    void OnClose();
    void OnGetCoins();

private:
    SkinItem* ItemOf(int id);
    std::vector<engine::Ref<SkinItem>> skinItems;
};
