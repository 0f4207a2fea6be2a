#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "kestrow/bridge/HostMessageParse.h"

namespace engine {
class TypeBuilder;
class UiText;
}  // namespace engine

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
    void PlaceIcon(const QelvIconAd& at);
    void SetChildText(const char* child, const std::string& text);

    std::string ad_id_, kind_;
    bool text_is_button_ = false, background_is_button_ = false;
};

class ADCanvasIconInfo : public ADCanvasInfo {
public:
    static void Reflect(engine::TypeBuilder& t);
    bool IsIcon() const override { return true; }
};
