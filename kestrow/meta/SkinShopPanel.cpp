/*
 * Sells skins for coins and puts them on. Each SkinItem draws its own price and portrait, and its
 * buttons pass just the id to SkinShopPanel, which checks ownership and coins, makes the change
 * through Skins and BrawnManager, and redraws the items. Skins holds the real state; the one in an
 * item is a copy for display. Init has to collect the items first, because Buy and Use look them
 * up in that list.
 */
#include "kestrow/meta/SkinShopPanel.h"
#include "engine/render/IconRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSprites.h"
#include "kestrow/meta/PlayerSkin.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiText.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/MainPanel.h"
#include "kestrow/meta/Skins.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"

KESTROW_REGISTER_COMPONENT(SkinItem);
KESTROW_REGISTER_COMPONENT(SkinShopPanel);

namespace {
const bool kSkinShopPanelWired = [] {
    using engine::UiMethods;
    UiMethods::Add<SkinItem>("SkinItem", "OnBuy", &SkinItem::OnBuy);
    UiMethods::Add<SkinItem>("SkinItem", "OnUse", &SkinItem::OnUse);
    UiMethods::Add<SkinShopPanel>("SkinShopPanel", "OnClose", &SkinShopPanel::OnClose);
    UiMethods::Add<SkinShopPanel>("SkinShopPanel", "OnGetCoins", &SkinShopPanel::OnGetCoins);
    return true;
}();

// Draws a skin's portrait once and keeps it under a name such as "skin:3"; later calls find it
// there. Null means that it could not be drawn, and as nothing is kept then, the next call tries
// again.
const engine::UiSprite* SkinShopPanelPortrait(int id, const SkinLook& look) {
    const std::string name = "skin:" + std::to_string(id);
    if (const engine::UiSprite* s = engine::UiSprites::Find(name)) return s;
    engine::Renderer* renderer = engine::RenderSystem::Get().GetRenderer();
    if (!renderer || renderer->IsNull()) return nullptr;
    engine::Model m = engine::models::Person(look.shirt, look.pants, {0.96f, 0.78f, 0.62f, 1});
    if (!look.wear.empty()) {
        // The material is added before the part so that size() - 1 is its index: after four body
        // materials it is the fifth, index 4. The part hangs from the head, raised by 0.18.
        m.materials.push_back(engine::Material::Create("wear", look.wear_color));
        m.parts.push_back({"wear",
                           m.Find("head"),
                           {0, 0.18f, 0},
                           engine::math::kIdentity,
                           engine::Vec3(1),
                           PlayerSkin::WearMesh(look.wear),
                           static_cast<int>(m.materials.size()) - 1});
    }
    engine::Image img;
    if (!engine::IconRenderer::Render(*renderer, m.Bake(name), m.materials, 128, img)) return nullptr;
    engine::UiSprite s;
    s.name = name;
    s.atlas = engine::UiSprites::AddAtlas(name, std::move(img));
    // Must equal the 128 passed to the renderer, so that the sprite covers the whole image.
    s.w = s.h = 128;
    engine::UiSprites::Add(s);
    // Looked up again because the sprite above is a local, and its address would not outlive this
    // call.
    return engine::UiSprites::Find(name);
}

// A child that is not there is skipped, so an item may lack some of these parts.
void Show(engine::Component& c, const char* child, bool on) {
    if (engine::Transform* t = c.GetObject()->GetTransform().Find(child)) t->GetObject()->SetActive(on);
}
}  // namespace

void SkinItem::Reflect(engine::TypeBuilder& t) {
    (void)kSkinShopPanelWired;
    t.Field("id", &SkinItem::id).Field("price", &SkinItem::price);
}

void SkinItem::Awake() {
    if (engine::Transform* t = GetObject()->GetTransform().Find("Price/Text"))
        if (auto* text = t->GetObject()->GetComponent<engine::UiText>()) {
            // Uses the item's own price, the same field Buy charges, and not the price in
            // SkinLook.
            text->text = "X" + std::to_string(price);
            text->text_zh = text->text;
        }
    // The swatch shows the character dressed in the skin, drawn as item icons are; without a
    // renderer (headless) it shows the shirt's colour.
    if (const SkinLook* look = Skins::Find(id))
        if (engine::Transform* t = GetObject()->GetTransform().Find("Swatch"))
            if (auto* img = t->GetObject()->GetComponent<engine::UiImage>()) {
                // The shirt's colour is set first as the fallback. Once there is a portrait the
                // tint goes to white, which leaves the picture's own colours unchanged.
                img->color = look->shirt;
                if (const engine::UiSprite* s = SkinShopPanelPortrait(id, *look)) {
                    img->SetSprite(s);
                    img->color = engine::Color(1, 1, 1, 1);
                }
            }
}

void SkinItem::UpdateState(int s) {
    state = s;
    // A state outside 0 to 2 is recorded, but the parts keep their last look.
    if (s < 0 || s > 2) return;
    Show(*this, "Price", s == 0);
    Show(*this, "Buy", s == 0);
    Show(*this, "Use", s == 1);
    Show(*this, "Used", s == 2);
}

void SkinItem::OnBuy() {
    // Without a shop panel to be found, the press does nothing.
    if (SkinShopPanel* shop = UIManager::GetPanel<SkinShopPanel>()) shop->Buy(id);
}

void SkinItem::OnUse() {
    if (SkinShopPanel* shop = UIManager::GetPanel<SkinShopPanel>()) shop->Use(id);
}

void SkinShopPanel::Reflect(engine::TypeBuilder& t) { BasePanel::Reflect(t); }

void SkinShopPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}

void SkinShopPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}

void SkinShopPanel::Init() {
    ChangeCoins();
    // Emptied first, so running Init again does not list an item twice.
    skinItems.clear();
    for (SkinItem* item : GetObject()->GetComponentsInChildren<SkinItem>(true)) skinItems.emplace_back(item);
    for (auto& item : skinItems) {
        // Has to come before State is read, or skin 0 could be drawn as still for sale.
        if (item->id == 0) Skins::EnsureDefault();
        item->UpdateState(Skins::State(item->id));
    }
}

SkinItem* SkinShopPanel::ItemOf(int id) {
    for (auto& item : skinItems)
        if (item && item->id == id) return item.get();
    return nullptr;
}

void SkinShopPanel::Buy(int id) {
    PlayButton();
    SkinItem* item = ItemOf(id);
    if (!item) {
        engine::Log::Warning("Skin shop: no skin " + std::to_string(id));
        return;
    }
    if (Skins::State(id) != 0) return;  // owned already: nothing to pay for
    // Having exactly the price is enough: 5 coins buy a skin at 5, while 4 open the coins panel
    // and change nothing.
    if (BrawnManager::Coins() < item->price) {
        UIManager::ShowPanel<GetCoinsPanel>();
        return;
    }
    BrawnManager::DelCoins(item->price);
    // Bought means owned, not worn, so the item now offers its use button. Payment and ownership
    // are both set before the save that follows.
    Skins::SetState(id, 1);
    engine::Settings::Save();
    MainPanel::RefreshCoins();
    ChangeCoins();
    RefItem();
}

void SkinShopPanel::Use(int id) {
    PlayButton();
    // Skins::Use refuses a skin that is not owned. On success the one worn before changes too, so
    // all items are redrawn, not just this one.
    if (!ItemOf(id) || !Skins::Use(id)) return;
    RefItem();
}

void SkinShopPanel::RefItem() {
    for (auto& item : skinItems)
        if (item) item->UpdateState(Skins::State(item->id));
}

// Update calls this too, so it runs over and over while the shop updates and should stay cheap.
void SkinShopPanel::ChangeCoins() { SetText("Form/Tickets", std::to_string(BrawnManager::Coins())); }

void SkinShopPanel::OnClose() {
    UIManager::HidePanel<SkinShopPanel>();
    PlayButton();
}

void SkinShopPanel::OnGetCoins() {
    // No callback is needed for coins gained there, as Update keeps the count current.
    UIManager::ShowPanel<GetCoinsPanel>();
    PlayButton();
}
