#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "kestrow/ui/TouchLayout.h"

namespace engine {
class TypeBuilder;
class UiRect;
class UiText;
}  // namespace engine

namespace Kestrow {

// The "edit layout" mode of touch play: every on-screen control shows (hidden ones faintly);
// a drag moves the one under the finger, a drag of its corner or a pinch resizes it, and the
// bar hides it, sets its opacity, keeps the layout under a new name, switches layouts and
// copies or pastes a layout as text. A layout that puts a control off the screen or on another
// is refused and that control marked.
class TouchLayoutEditor : public engine::Component {
public:
    static constexpr float kCornerReach = 34;  // screen pixels around the corner handle
    static constexpr float kMinDrag = 3;       // pixels before a press becomes a drag

    engine::Ref<engine::UiRect> selection;
    engine::Ref<engine::UiRect> offender;
    engine::Ref<engine::UiText> title;
    engine::Ref<engine::UiText> message;
    engine::Ref<engine::UiText> opacity_text;
    engine::Ref<engine::UiText> hide_label;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    ~TouchLayoutEditor() override;

    static TouchLayoutEditor* Get();
    static TouchLayoutEditor* Open();
    static bool IsOpen();

    const std::string& Selected() const { return selected_; }
    void Select(const std::string& control);

    void OnClickHide();
    void OnClickOpacityDown();
    void OnClickOpacityUp();
    void OnClickReset();
    void OnClickNextLayout();
    void OnClickExport();
    void OnClickImport();
    void OnClickSaveNew();
    void OnClickCancel();
    void OnClickDone();

private:
    enum class Drag { None, Move, Resize, Pinch };
    std::string selected_ = "act";
    std::string marked_;
    std::string message_key_;
    std::string message_extra_;
    Drag drag_ = Drag::None;
    engine::Vec2 press_{0};
    ControlPlace start_;
    float start_span_ = 1;
    engine::Ref<engine::Component> hiding_;

    void Close(bool keep);
    void Change(const ControlPlace& place, bool check);
    void Say(const std::string& key, const std::string& extra = "");
    void Refresh();
    void Frame(engine::UiRect* frame, const std::string& control);
    engine::Vec2 ScreenToCanvasUnits(engine::Vec2 delta) const;
};

}  // namespace Kestrow
