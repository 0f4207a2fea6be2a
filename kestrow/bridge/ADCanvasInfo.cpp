#include "kestrow/bridge/ADCanvasInfo.h"

#include <cstdint>
#include <stdexcept>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiText.h"
#include "kestrow/bridge/ClientIdeSystem.h"

KESTROW_REGISTER_COMPONENT(ADCanvasInfo);
KESTROW_REGISTER_COMPONENT(ADCanvasIconInfo);

namespace {
using nlohmann::json;

// Lenient typed reads: a missing key keeps the default, a key of the wrong type is an error.
template <typename T>
void Read(const json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    out = it->get<T>();
}
// Whole numbers only: a fraction or an out-of-range value is an error, never a cast.
template <>
void Read<int>(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + " is not a whole number");
    int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > INT32_MAX ? INT64_MAX : it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string(key) + " is out of range");
    out = static_cast<int>(v);
}
void ReadList(const json& j, const char* key, std::vector<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    for (const auto& e : it->get<std::vector<json>>()) out.push_back(e.get<std::string>());
}
}  // namespace

bool QelvNaviteAdData::Parse(const std::string& text, QelvNaviteAdData& out, std::string& error) {
    try {
        json j = engine::ParseJson(text);
        if (!j.is_object()) {
            error = "not a JSON object";
            return false;
        }
        QelvNaviteAdData d;
        Read(j, "code", d.code);
        if (auto it = j.find("adList"); it != j.end() && !it->is_null()) {
            for (const json& a : it->get<std::vector<json>>()) {
                QelvNaviteAdItem item;
                Read(a, "adId", item.adId);
                Read(a, "title", item.title);
                Read(a, "desc", item.desc);
                Read(a, "source", item.source);
                Read(a, "icon", item.icon);
                ReadList(a, "imgUrlList", item.imgUrlList);
                ReadList(a, "videoUrlList", item.videoUrlList);
                ReadList(a, "videoRatio", item.videoRatio);
                Read(a, "logoUrl", item.logoUrl);
                Read(a, "clickBtnTxt", item.clickBtnTxt);
                Read(a, "creativeType", item.creativeType);
                Read(a, "interactionType", item.interactionType);
                d.adList.push_back(std::move(item));
            }
        }
        if (auto it = j.find("config"); it != j.end() && it->is_object()) {
            const json& c = *it;
            Read(c, "closeBgBtn", d.config.closeBgBtn);
            Read(c, "isTest", d.config.isTest);
            Read(c, "isTextBtn", d.config.isTextBtn);
            Read(c, "closeBtnWidth", d.config.closeBtnWidth);
            Read(c, "closeBtnHeight", d.config.closeBtnHeight);
            Read(c, "closePosX", d.config.closePosX);
            Read(c, "closePosY", d.config.closePosY);
        }
        if (auto it = j.find("icon"); it != j.end() && it->is_object()) {
            const json& c = *it;
            Read(c, "type", d.icon.type);
            Read(c, "horizontal", d.icon.horizontal);
            Read(c, "vertical", d.icon.vertical);
            Read(c, "horizontal_num", d.icon.horizontal_num);
            Read(c, "vertical_num", d.icon.vertical_num);
        }
        out = std::move(d);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

void ADCanvasInfo::Reflect(engine::TypeBuilder&) {}
void ADCanvasIconInfo::Reflect(engine::TypeBuilder&) {}

void ADCanvasInfo::SetChildText(const char* child, const std::string& text) {
    for (engine::Transform* c : GetObject()->GetTransform().Children()) {
        if (c->GetObject()->name != child) continue;
        if (auto* t = c->GetObject()->GetComponent<engine::UiText>()) {
            t->text = text;
            t->text_zh = text;
        }
    }
}

void ADCanvasInfo::infoNative() {
    ad_id_.clear();
    kind_.clear();
    SetChildText("Title", "");
    SetChildText("Source", "");
    SetChildText("Button", "");
    GetObject()->SetActive(false);
}

void ADCanvasInfo::showNativeAD(const QelvNaviteAdData& data) {
    infoNative();
    if (data.code != 200 || data.adList.empty()) return;
    const QelvNaviteAdItem& ad = data.adList.front();
    SetChildText("Source", ad.source);
    SetChildText("Button", ad.clickBtnTxt);
    SetChildText("Title", ad.title);
    text_is_button_ = data.config.isTextBtn;
    background_is_button_ = data.config.closeBgBtn;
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
    if (IsIcon() && data.icon.type == 2) kind_ = "mini_image";
    GetObject()->SetActive(true);
    ad_id_ = ad.adId;
    ClientIdeSystem::Control(Command("reportAdShow"), ad_id_);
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
    std::string id = ad_id_;
    infoNative();
    ClientIdeSystem::Control(Command("reportAdclose"), id);
}

namespace {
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
    if (ADCanvasInfo* v = View(true)) v->GetObject()->SetActive(active);
}
