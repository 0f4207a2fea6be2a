#pragma once
// A bare world for the controls: input reset, mobile mode, one frame = 1/60 s, and an interface
// root whose game-over panel stands for any blocking panel.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/ui/UIPanel.h"

namespace kestrow_test {

class ControlsFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        engine::World::ResetForTests();
        engine::Input::Reset();
        engine::Input::SetScreenSize({1280, 720});
        engine::UiSystem::Get().Reset();
        engine::UiSystem::Get().SetScreenSize({1280, 720});
        engine::RenderSystem::Get().SetFrameSize(1280, 720);  // cameras convert through it
        Kestrow::TheGame::SetMobileForTests(true);
        Kestrow::KeyBindings::Forget();
    }
    // Opens or closes a panel that blocks play (made on first use).
    static void SetBlockingPanel(bool open) {
        Kestrow::TheUI* ui = Kestrow::TheUI::Get();
        if (!ui) ui = engine::Object::Create("ui")->AddComponent<Kestrow::TheUI>();
        if (!ui->game_over_panel)
            ui->game_over_panel =
                engine::Object::Create("lost", &ui->GetTransform())->AddComponent<Kestrow::UIPanel>();
        ui->game_over_panel->SetVisible(open);
    }
    // One frame as the game runs it: edges read by this frame are cleared at its end.
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine::World::RunFrame(kDt);
            engine::Input::EndFrame();
        }
    }
    static engine::Object* Box(const char* name, engine::Vec3 pos, engine::Vec3 size, int layer = 0,
                               engine::Transform* parent = nullptr) {
        engine::Object* o = engine::Object::Create(name, parent);
        o->layer = layer;
        o->GetTransform().SetPosition(pos);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
};

}  // namespace kestrow_test
