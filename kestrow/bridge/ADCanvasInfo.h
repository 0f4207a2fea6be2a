#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
class UiText;
}  // namespace engine

// Native-ad data the host sends, read from its JSON.
struct QelvADConfig {
    bool closeBgBtn = false, isTest = false, isTextBtn = false;
    int closeBtnWidth = 0, closeBtnHeight = 0, closePosX = 0, closePosY = 0;
};
struct QelvIconAd {
    int type = 0;
    std::string horizontal, vertical;
    int horizontal_num = 0, vertical_num = 0;
};
struct QelvNaviteAdItem {
    std::string adId, title, desc, source, icon;
    std::vector<std::string> imgUrlList, videoUrlList, videoRatio;
    std::string logoUrl, clickBtnTxt;
    int creativeType = 0, interactionType = 0;
};
struct QelvNaviteAdData {
    std::vector<QelvNaviteAdItem> adList;
    int code = 0;
    QelvADConfig config;
    QelvIconAd icon;
    // Reads the host's JSON; false (with the reason) when it is not a valid record.
    static bool Parse(const std::string& json, QelvNaviteAdData& out, std::string& error);
};

// The in-game view of a native advertisement whose content the host sends. Its children
// "Title", "Source" and "Button" (texts) show the first ad of the list.
class ADCanvasInfo : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);

    void showNativeAD(const QelvNaviteAdData& data);
    void onCallNativeClose();  // the host closed it: hide and reset, nothing reported
    void OnClickAd();
    void OnClickClose();
    void OnClickDownload();

    virtual bool IsIcon() const { return false; }
    const std::string& ShownId() const { return ad_id_; }
    // What the view shows: "big_image", "video", "small_image", "three_images", "text" or "".
    const std::string& ShownKind() const { return kind_; }

    // Message entry points: find the view of the scene or log.
    static void OnNativeData(const std::string& json, bool icon);
    static void OnHide(bool icon);
    static void OnIconSetActive(bool active);

protected:
    std::string Command(const char* base) const { return (IsIcon() ? std::string("icon_") : "") + base; }
    void infoNative();
    void SetChildText(const char* child, const std::string& text);

    std::string ad_id_, kind_;
    bool text_is_button_ = false, background_is_button_ = false;
};

class ADCanvasIconInfo : public ADCanvasInfo {
public:
    static void Reflect(engine::TypeBuilder& t);
    bool IsIcon() const override { return true; }
};
