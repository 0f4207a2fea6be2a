#pragma once
// A bare world for the controls: input reset, hooks at their defaults, one frame = 1/60 s.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/ControlsHooks.h"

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
        Kestrow::ControlsHooks::Reset();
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
        o->transform().SetPosition(pos);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
};

}  // namespace kestrow_test
