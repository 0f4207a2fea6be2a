/*
 * Shows a native advertisement from data the host sends and reports views, clicks and closing back
 * to it. A host message enters through the static methods, which look up the plain or the icon
 * view and pass the work on. Showing an ad starts with a full reset, then fills the texts, picks
 * the kind, places an icon and stores the ad's id for later reports. Command puts "icon_" before
 * each command an icon view sends, so both views share the same code.
 */
#include "kestrow/bridge/ADCanvasInfo.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "kestrow/bridge/ClientIdeSystem.h"

KESTROW_REGISTER_COMPONENT(ADCanvasInfo);
KESTROW_REGISTER_COMPONENT(ADCanvasIconInfo);

void ADCanvasInfo::Reflect(engine::TypeBuilder&) {}
void ADCanvasIconInfo::Reflect(engine::TypeBuilder&) {}

// Looks at direct children only and fills each one that has the name; a child that is absent or
// has no UiText is skipped silently. Both language fields get the same string, since the host
// sends just one.
void ADCanvasInfo::SetChildText(const char* child, const std::string& text) {
    for (engine::Transform* c : GetObject()->GetTransform().Children()) {
        if (c->GetObject()->name != child) continue;
        if (auto* t = c->GetObject()->GetComponent<engine::UiText>()) {
            t->text = text;
            t->text_zh = text;
        }
    }
}

// Brings the view back to its empty, hidden state. With the id cleared, OnClickAd reports nothing.
void ADCanvasInfo::infoNative() {
    ad_id_.clear();
    kind_.clear();
    SetChildText("Title", "");
    SetChildText("Source", "");
    SetChildText("Button", "");
    GetObject()->SetActive(false);
}

void ADCanvasInfo::showNativeAD(const QelvNaviteAdData& data) {
    // Resetting before the checks means a failed code or an empty list leaves the view hidden
    // instead of showing the previous ad.
    infoNative();
    if (data.code != 200 || data.adList.empty()) return;
    const QelvNaviteAdItem& ad = data.adList.front();
    SetChildText("Source", ad.source);
    SetChildText("Button", ad.clickBtnTxt);
    SetChildText("Title", ad.title);
    text_is_button_ = data.config.isTextBtn;
    background_is_button_ = data.config.closeBgBtn;
    // Each code from 100 up is treated like the one 100 lower: 103 and 3 both give "big_image". An
    // unlisted code falls back to "text".
    switch (ad.creativeType) {
        case 2:
        case 3:
        case 4:
        case 102:
        case 103:
        case 104:
            kind_ = "big_image";
            break;
        case 6:
        case 9:
        case 106:
        case 109:
            kind_ = "video";
            break;
        case 7:
        case 107:
            kind_ = "small_image";
            break;
        case 8:
        case 108:
            kind_ = "three_images";
            break;
        default:
            kind_ = "text";
            break;
    }
    // Runs after the switch so that an icon of type 2 overrides the kind chosen from the creative
    // type.
    if (IsIcon()) {
        if (data.icon.type == 2) kind_ = "mini_image";
        PlaceIcon(data.icon);
    }
    GetObject()->SetActive(true);
    ad_id_ = ad.adId;
    ClientIdeSystem::Control(Command("reportAdShow"), ad_id_);
}

// An icon 100 wide with "right" and an offset of 20 gets anchor 1 and position -(50 + 20) = -70,
// so its right edge sits 20 inside the parent's. An unrecognised edge name centres the icon on
// that axis, and the offset is then ignored.
void ADCanvasInfo::PlaceIcon(const QelvIconAd& at) {
    auto* r = GetObject()->GetComponent<engine::UiRect>();
    if (!r) return;
    // Anchored to the named edge (else the middle) and moved inward by half its size and the offset.
    auto side = [](const std::string& v, const char* low, const char* high) {
        return v == low ? 0.0f : v == high ? 1.0f : 0.5f;
    };
    const float ax = side(at.horizontal, "left", "right"), ay = side(at.vertical, "bottom", "top");
    r->anchor_min = r->anchor_max = engine::Vec2(ax, ay);
    r->pivot = engine::Vec2(0.5f);
    auto inward = [](float anchor, float size, int offset) {
        float d = size / 2 + static_cast<float>(offset);
        // Exact float comparison works here because side returns nothing but the literals 0, 1 and
        // 0.5.
        return anchor == 0 ? d : anchor == 1 ? -d : 0.0f;
    };
    r->anchored_position = engine::Vec2(inward(ax, r->size_delta.x, at.horizontal_num),
                                        inward(ay, r->size_delta.y, at.vertical_num));
}

void ADCanvasInfo::onCallNativeClose() { infoNative(); }

void ADCanvasInfo::OnClickAd() {
    engine::Log::Info("点击广告");
    if (!ad_id_.empty()) ClientIdeSystem::Control(Command("reportAdClick"), ad_id_);
}

void ADCanvasInfo::OnClickDownload() {
    engine::Log::Info("点击下载按钮");
    ClientIdeSystem::Control(Command("startDownload"), ad_id_);
}

void ADCanvasInfo::OnClickClose() {
    engine::Log::Info("关闭广告");
    // The id is copied first because infoNative clears ad_id_, and the report still has to name
    // the closed ad.
    std::string id = ad_id_;
    infoNative();
    ClientIdeSystem::Control(Command("reportAdclose"), id);
}

namespace {
// Returns the first view whose IsIcon matches, or null when the scene has none, so callers must
// check the result.
ADCanvasInfo* View(bool icon) {
    for (ADCanvasInfo* v : engine::Object::FindObjectsOfType<ADCanvasInfo>(true))
        if (v->IsIcon() == icon) return v;
    return nullptr;
}
}  // namespace

void ADCanvasInfo::OnNativeData(const std::string& json, bool icon) {
    if (!icon) engine::Log::Info("接受到调用命令================>");
    QelvNaviteAdData data;
    std::string error;
    // Parsing comes before the view is looked up, so malformed data leaves an ad already on screen
    // untouched.
    if (!QelvNaviteAdData::Parse(json, data, error)) {
        engine::Log::Warning(std::string(icon ? "原生ICON加载失败" : "原生加载失败") + ": " +
                             error.substr(0, 200));
        return;
    }
    if (ADCanvasInfo* v = View(icon))
        v->showNativeAD(data);
    else
        engine::Log::Info("请添加广告预制体");
}

void ADCanvasInfo::OnHide(bool icon) {
    if (ADCanvasInfo* v = View(icon))
        v->onCallNativeClose();
    else
        engine::Log::Info(icon ? "请添加ICON广告预制体" : "请添加广告预制体");
}

void ADCanvasInfo::OnIconSetActive(bool active) {
    // Toggles just the object; the id, kind and texts stay, so the same icon ad can reappear
    // without new data.
    if (ADCanvasInfo* v = View(true)) v->GetObject()->SetActive(active);
}
