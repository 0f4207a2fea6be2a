/*
 * Gives panels their shared life cycle: Awake finds or adds the alpha groups and picks the content
 * frame, Start runs Init and the button animation, and showing and hiding are driven by tweens.
 * The fades work on the groups while the move and scale work on the frame. Hiding ends in a
 * completion step that switches the object off and then calls the stored callback.
 */
#include "kestrow/meta/BasePanel.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTweens.h"
#include "kestrow/meta/BKMusic.h"

void BasePanel::Reflect(engine::TypeBuilder& t) {
    t.Field("OpenButtnAnime", &BasePanel::OpenButtnAnime);
    t.Field("fadeTime", &BasePanel::fadeTime);
}

void BasePanel::Awake() {
    engine::Object* o = GetObject();
    // Two alpha groups are used, one on the panel itself and one on its first child, and each is
    // added when absent so the fades have something to drive.
    panelCanvasGroup = o->GetComponent<engine::UiAlphaGroup>();
    if (!panelCanvasGroup) panelCanvasGroup = o->AddComponent<engine::UiAlphaGroup>();
    const auto& kids = o->GetTransform().Children();
    if (!kids.empty()) {
        engine::Object* first = kids.front()->GetObject();
        canvasGroup = first->GetComponent<engine::UiAlphaGroup>();
        if (!canvasGroup) canvasGroup = first->AddComponent<engine::UiAlphaGroup>();
    }
    // The content frame is the child "Form" when there is one, else the first child.
    engine::Object* form = Child("Form");
    if (!form && !kids.empty()) form = kids.front()->GetObject();
    if (form) formTransForm = form->GetComponent<engine::UiRect>();
}

void BasePanel::Start() {
    // Init comes first so that a derived panel can fill the buttons list before ButtonsAnime reads
    // it.
    Init();
    ButtonsAnime();
}

void BasePanel::PanelFadeIn() {
    GetObject()->SetActive(true);
    if (panelCanvasGroup) panelCanvasGroup->alpha = 0;
    if (canvasGroup) canvasGroup->alpha = 0;
    if (formTransForm) {
        // PanelFadeOut leaves the frame far below at y -1100, so a panel shown again must be put
        // back first.
        formTransForm->SetLocalPosition(engine::Vec3(0));
        engine::Object& f = *formTransForm->GetObject();
        auto& seq = engine::TweenManager::Get().NewSequence();
        // The frame swells to 1.5, dips to 0.8 and settles at 1, taking 0.1 + 0.12 + 0.1 = 0.32
        // seconds, about as long as the 0.3 second fade.
        seq.Append(engine::UiTweens::Scale(f, 1.5f, 0.1f))
            .Append(engine::UiTweens::Scale(f, 0.8f, 0.12f))
            .Append(engine::UiTweens::Scale(f, 1.0f, 0.1f));
        seq.SetTarget(&f).SetRealTime(true);
    }
    if (panelCanvasGroup) engine::UiTweens::Alpha(*panelCanvasGroup, 1, 0.3f).SetRealTime(true);
    if (canvasGroup) engine::UiTweens::Alpha(*canvasGroup, 1, 0.3f).SetRealTime(true);
}

void BasePanel::PanelFadeOut() {
    hiding_ = true;
    if (canvasGroup) canvasGroup->alpha = 1;
    if (formTransForm) {
        formTransForm->SetLocalPosition(engine::Vec3(0));
        engine::UiTweens::LocalY(*formTransForm, -1100, 0.5f)
            .SetEase(engine::Ease::OutQuint)
            .SetRealTime(true);
        engine::Object& f = *formTransForm->GetObject();
        // The shrink starts from full size even if the pop-in was cut short.
        f.GetTransform().SetLocalScale(engine::Vec3(1));
        engine::UiTweens::Scale(f, 0.0f, 0.3f).SetRealTime(true);
    }
    // The fade follows game time: a panel hidden while time is stopped is released later.
    engine::Ref<BasePanel> self(this);
    // The weak handle covers a panel destroyed before the fade ends; in that case the callback is
    // not called either.
    auto done = [self] {
        if (!self) return;
        self->GetObject()->SetActive(false);
        if (self->hideCellBack) {
            // A local copy is called, so the function stays alive if the callback destroys the
            // panel or replaces hideCellBack.
            auto cb = self->hideCellBack;
            cb();
        }
    };
    if (panelCanvasGroup) {
        // Only this fade carries the completion step; the slide, the shrink and the child's fade
        // just run beside it.
        engine::UiTweens::Alpha(*panelCanvasGroup, 0, 0.5f).OnComplete(done);
        if (canvasGroup) engine::UiTweens::Alpha(*canvasGroup, 0, 0.5f);
    } else {
        // With no group to fade, the panel is switched off and the callback runs before
        // PanelFadeOut returns.
        done();
    }
}

void BasePanel::HidePanel(std::function<void()> cellBack) {
    // Stored before the fade starts, because the completion step can run inside PanelFadeOut.
    hideCellBack = std::move(cellBack);
    PanelFadeOut();
}

void BasePanel::ButtonsAnime() {
    if (buttons.empty() || !OpenButtnAnime) return;
    // Buttons shrink to nothing, then all grow together over fadeTime seconds; empty handles in
    // the list are skipped.
    for (auto& b : buttons)
        if (b) b->GetTransform().SetLocalScale(engine::Vec3(0));
    for (auto& b : buttons)
        if (b) engine::UiTweens::Scale(*b, 1.0f, fadeTime).SetEase(engine::Ease::OutBounce).SetRealTime(true);
}

engine::Object* BasePanel::Child(const std::string& path) const {
    // Gives null for a path that is not found, which lets the setters below ignore a missing child
    // quietly.
    engine::Transform* t = GetObject()->GetTransform().Find(path);
    return t ? t->GetObject() : nullptr;
}

void BasePanel::SetText(const std::string& path, const std::string& en, const std::string& zh) {
    engine::Object* o = Child(path);
    engine::UiText* t = o ? o->GetComponent<engine::UiText>() : nullptr;
    if (!t) return;
    t->text = en;
    t->text_zh = zh;
}

void BasePanel::SetActive(const std::string& path, bool active) {
    if (engine::Object* o = Child(path)) o->SetActive(active);
}

void BasePanel::SetInteractable(const std::string& path, bool on) {
    engine::Object* o = Child(path);
    if (auto* b = o ? o->GetComponent<engine::UiButton>() : nullptr) b->SetInteractable(on);
}

void BasePanel::PlayButton() { BKMusic::PlaySound("Sounds/Button"); }
