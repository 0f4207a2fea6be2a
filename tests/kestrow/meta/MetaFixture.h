#pragma once
// A meta-game on its own: an empty settings store in memory, the shipped panels and texts, a
// scripted host and a clock the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bridge/HostBridge.h"
#include "engine/bridge/ScriptedHost.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/UiHost.h"
#include "engine/ui/UiPanels.h"
#include "kestrow/bridge/ClientIdeMessage.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/meta/MetaClock.h"
#include "tests/kestrow/GameFixture.h"

namespace kestrow_test {

class MetaTest : public testing::Test {
protected:
    // 2026-03-10 10:00 local time.
    static int64_t T0() { return *MetaClock::Parse("2026-03-10 10:00:00"); }

    void SetUp() override {
        ResetGame();
        engine::Settings::Open("");
        engine::Settings::DeleteAll();
        engine::UiHost::Install();  // tweens run, as in the game
        engine::UiPanels::SetRoot(KESTROW_SOURCE_DIR "/content/ui");
        LanguageTexts::Load(KESTROW_SOURCE_DIR "/content/text");
        LanguageManager::SwitchLanguage(Language::English);
        MetaClock::Set(T0());
        auto host = std::make_unique<engine::ScriptedHost>();
        host_ = host.get();
        engine::HostBridge::SetHost(std::move(host));
        ClientIdeMessage::Ensure();
        engine::HostBridge::TakeSent();
    }
    void TearDown() override {
        LanguageManager::SwitchLanguage(Language::English);
        engine::Settings::DeleteAll();
        ResetGame();
    }

    static void Frame(float dt = 1.0f / 60) { engine::World::RunFrame(dt); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The host speaks: the message arrives on the next frame, as from a real host.
    static void Host(const std::string& name, const std::string& arg) {
        engine::HostBridge::Post(name, arg);
        Frame();
    }
    static std::vector<std::pair<std::string, std::string>> Sent() {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& s : engine::HostBridge::TakeSent()) out.emplace_back(s.method, s.argument);
        return out;
    }
    // The alerts sent since the last call, in order.
    static std::vector<std::string> Alerts(const std::vector<std::pair<std::string, std::string>>& sent) {
        std::vector<std::string> out;
        for (auto& [m, a] : sent)
            if (m == "ADShowAlert") out.push_back(a);
        return out;
    }

    engine::ScriptedHost* host_ = nullptr;
};

}  // namespace kestrow_test
