/*
 * Gives UI tests a known starting state, short ways to build elements, and a simulated pointer.
 * The world, the tween manager and the UI system are shared by the whole process, so they are
 * reset both before and after a test. The pointer's state is kept between calls, which lets a test
 * press, move and release across several frames. A derived fixture should run this SetUp before
 * its own work and this TearDown after it.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

// A clean world with an 800 x 600 screen and helpers to build element trees.
struct UiFixture : testing::Test {
    UiSystem& ui = UiSystem::Get();

    void SetUp() override {
        World::ResetForTests();
        TweenManager::Get().KillAll();
        ui.Reset();
        // Comes after the reset, so that the size is set on the fresh state.
        ui.SetScreenSize({800, 600});
        // Last, so that lines logged while resetting are not taken for the test's own.
        Log::Clear();
    }
    void TearDown() override {
        World::ResetForTests();
        TweenManager::Get().KillAll();
        ui.Reset();
    }

    UiCanvas* MakeCanvas(const std::string& name, UiRenderMode mode = UiRenderMode::Overlay, int sort = 0) {
        Object* o = Object::Create(name);
        auto* c = o->AddComponent<UiCanvas>();
        c->mode = mode;
        c->sort_order = sort;
        // One canvas unit is one pixel, which lets tests work out screen positions by plain
        // addition.
        c->scale_mode = UiScaleMode::ConstantPixelSize;
        return c;
    }
    // An element at the parent's centre with a size (anchors and pivot in the middle).
    UiRect* MakeRect(Component* parent, const std::string& name, Vec2 pos, Vec2 size) {
        // The new object goes last among its siblings and so lies on top. Under a canvas, position
        // (-100, 0) with size (100, 100) covers x 250 to 350 and y 250 to 350.
        Object* o = Object::Create(name, &parent->GetObject()->GetTransform());
        auto* r = o->AddComponent<UiRect>();
        r->anchored_position = pos;
        r->size_delta = size;
        return r;
    }
    UiImage* MakeImage(Component* parent, const std::string& name, Vec2 pos, Vec2 size) {
        UiRect* r = MakeRect(parent, name, pos, size);
        return r->GetObject()->AddComponent<UiImage>();
    }
    UiButton* MakeButton(Component* parent, const std::string& name, Vec2 pos, Vec2 size) {
        UiImage* img = MakeImage(parent, name, pos, size);
        // The image on the same object gives the button an area to hit and a graphic to tint.
        return img->GetObject()->AddComponent<UiButton>();
    }

    // Pointer helpers: one frame each.
    UiPointerInput pointer;
    void Move(Vec2 p) {
        pointer.position = p;
        ui.ProcessPointer(pointer);
    }
    void Press(Vec2 p, int button = 0) {
        pointer.position = p;
        // Stays down until Release clears the same button, so a Move in between is a drag.
        pointer.down[button] = true;
        ui.ProcessPointer(pointer);
    }
    void Release(Vec2 p, int button = 0) {
        pointer.position = p;
        pointer.down[button] = false;
        ui.ProcessPointer(pointer);
    }
};

}  // namespace engine::test
