#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "kestrow/ui/UIPanel.h"

namespace engine {
class UiImage;
class UiRect;
class UiText;
}  // namespace engine

namespace Kestrow {

class CraftData;

// The hover tooltip: a title, a body and an optional icon in a box anchored at the pointer,
// turned towards the middle of the screen. Nothing opens it in mobile mode.
class TooltipPanel : public UIPanel {
public:
    static constexpr float kPointerSlop = 0.1f;

    engine::Ref<engine::UiRect> box;
    engine::Ref<engine::Object> icon_group;
    engine::Ref<engine::Object> text_only_group;
    engine::Ref<engine::UiText> title;
    engine::Ref<engine::UiImage> icon;
    engine::Ref<engine::UiText> desc;
    engine::Ref<engine::UiText> title2;
    engine::Ref<engine::UiText> desc2;
    engine::Ref<engine::UiRect> rect;
    engine::Ref<engine::Object> target;
    float start_width = 0, start_height = 0, start_text_size = 0;

    ~TooltipPanel() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static TooltipPanel* Get();
    void Set(const CraftData* data);
    void Set(engine::Object* target, const CraftData* data);
    void Set(const std::string& title, const std::string& desc, const std::string& icon);
    void Set(engine::Object* target, const std::string& title, const std::string& desc,
             const std::string& icon);
    void SetSize(float width, float height, float text_size);
    void ResetSize();
    void Hide(bool instant = false) override;
    engine::Object* GetTarget() const { return target.get(); }

    // The box pivot for a pointer at pos on a canvas of that size: the box opens away from
    // the nearer edges.
    static engine::Vec2 PivotFor(engine::Vec2 pos, engine::Vec2 canvas_size);

private:
    void Anchor();
    engine::Vec2 PointerCanvasPos() const;

    engine::Vec2 anchor_pos_{0};
};

}  // namespace Kestrow
