/*
 * Checks that one language switch reaches what is on screen: text components, mesh texts, images
 * and plain texts that carry both languages. SwitchLanguage changes static state and reapplies the
 * visible elements, while inactive texts catch up when they are enabled and images at a switch or
 * a scene load. Further tests cover how the manager picks the starting language, how keyed texts
 * are filled from the content files, and the console commands. Language, texts and settings are
 * static, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/console/Console.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "kestrow/data/DisplayLanguage.h"
#include "kestrow/lang/LanguageConsole.h"
#include "kestrow/lang/LanguageImageComponent.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/lang/LanguageTextComponent.h"
#include "kestrow/lang/LanguageTextMeshComponent.h"
#include "kestrow/lang/LanguageTexts.h"

namespace {

class LanguageSwitch : public testing::Test {
protected:
    void SetUp() override {
        engine::World::ResetForTests();
        engine::SceneManager::Reset();
        engine::Log::Clear();
        engine::Settings::Open("");
        engine::Settings::DeleteAll();
        // No command line language and an English device, so a test that wants Chinese has to ask
        // for it.
        LanguageManager::Configure("", {"en_US"});
        LanguageTexts::Clear();
        // Without the second argument the switch is not remembered, so it writes no setting that a
        // later Ensure would pick up.
        LanguageManager::SwitchLanguage(Language::English);
    }
    void TearDown() override {
        engine::World::ResetForTests();
        LanguageManager::Configure("", {});
        LanguageTexts::Clear();
        // The language would otherwise stay as the last test left it, since it does not belong to
        // the world that was just reset.
        LanguageManager::SwitchLanguage(Language::English);
    }

    // An active text element with a switching text on it (enabled at once).
    static LanguageTextComponent* Text(const std::string& chinese, const std::string& english,
                                       engine::Object* parent = nullptr) {
        engine::Object* o = engine::Object::Create("text", parent ? &parent->GetTransform() : nullptr);
        o->AddComponent<engine::UiText>();
        auto* c = o->AddComponent<LanguageTextComponent>();
        c->ChineseText = chinese;
        c->EnglishText = english;
        // Adding the component already enabled it with empty strings. Switching it off and on runs
        // the enabling step again, now with both texts in place.
        c->SetEnabled(false);
        c->SetEnabled(true);
        return c;
    }
    static std::string Shown(engine::Component* c) {
        // This reads the text element next to the component, that is, what a player would see and
        // not the component's own fields.
        return c->GetObject()->GetComponent<engine::UiText>()->Shown();
    }
};

TEST_F(LanguageSwitch, TheReplacementTableSwapsEachOfItsWordsAndNothingElse) {
    const char* from[] = {"对", "不", "加载", "戏", "附件", "范围"};
    const char* to[] = {"确定", "取消", "加载中", "开始", "配件", "开始射击"};
    // Entries with the same index form a pair: "不" becomes "取消".
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(LanguageTextComponent::Replaced(from[i]), to[i]) << from[i];
        // A replaced word is no table word, so enabling again changes nothing more.
        EXPECT_EQ(LanguageTextComponent::Replaced(to[i]), to[i]);
    }
    // A word must match as a whole. "不对" is made of two table words and "对 " has one space too
    // many, so both stay as they are.
    for (const char* same : {"不对", "对 ", "", "Cancel", "开始游戏"})
        EXPECT_EQ(LanguageTextComponent::Replaced(same), same);
}

TEST_F(LanguageSwitch, ATableWordShowsItsPartnerInChineseAndTheEnglishTextInEnglish) {
    LanguageManager::SwitchLanguage(Language::Chinese);
    LanguageTextComponent* c = Text("不", "Cancel");
    // The partner is written back into the field, so later switches use "取消" directly.
    EXPECT_EQ(c->ChineseText, "取消");
    EXPECT_EQ(Shown(c), "取消");
    LanguageManager::SwitchLanguage(Language::English);
    EXPECT_EQ(Shown(c), "Cancel");
}

TEST_F(LanguageSwitch, AStarAndAnEscapedLineBreakBothShowAsTwoLines) {
    // A star stands for a line break.
    EXPECT_EQ(LanguageTextComponent::WithLineBreaks("Hold on*tight"), "Hold on\ntight");
    // In the source "\\n" is a backslash followed by the letter n, two characters that a text file
    // may hold in place of a real line break.
    EXPECT_EQ(LanguageTextComponent::WithLineBreaks("Hold on\\ntight"), "Hold on\ntight");
    // Two escaped breaks and two stars each give an empty line, while the single backslash at the
    // end has no n after it and is kept.
    EXPECT_EQ(LanguageTextComponent::WithLineBreaks("a\\n\\nb**c\\"), "a\n\nb\n\nc\\");
    LanguageTextComponent* c = Text("抓*紧", "Hold on\\ntight");
    EXPECT_EQ(Shown(c), "Hold on\ntight");
    LanguageManager::SwitchLanguage(Language::Chinese);
    EXPECT_EQ(Shown(c), "抓\n紧");
}

TEST_F(LanguageSwitch, SwitchingReappliesEveryVisibleTextAtOnceAndHiddenTextsOnEnable) {
    engine::Object* hidden_parent = engine::Object::Create("hidden");
    LanguageTextComponent* shown = Text("背包", "Bag");
    // The parent is still active at this point, so the text is applied once in English; this is
    // where the "Shop" seen later comes from.
    LanguageTextComponent* later = Text("商店", "Shop", hidden_parent);
    hidden_parent->SetActive(false);

    engine::Object* mesh_object = engine::Object::Create("sign");
    mesh_object->AddComponent<engine::UiText>();
    // These fields are filled after the component was enabled and nothing is toggled, so the words
    // appear only with the switch below.
    auto* mesh = mesh_object->AddComponent<LanguageTextMeshComponent>();
    mesh->ChineseText = "小心*熊";
    mesh->EnglishText = "Beware of*bears";

    engine::Object* image_object = engine::Object::Create("badge");
    auto* image = image_object->AddComponent<engine::UiImage>();
    auto* badge = image_object->AddComponent<LanguageImageComponent>();
    badge->ChineseSprite = "Circle";
    badge->EnglishSprite = "Ring";

    // A plain text that carries both languages itself follows the same switch.
    engine::Object* plain_object = engine::Object::Create("plain");
    auto* plain = plain_object->AddComponent<engine::UiText>();
    plain->text = "Map";
    plain->text_zh = "地图";

    LanguageManager::SwitchLanguage(Language::Chinese);
    EXPECT_EQ(Shown(shown), "背包");
    EXPECT_EQ(Shown(mesh), "小心\n熊");
    ASSERT_NE(image->Sprite(), nullptr);
    EXPECT_EQ(image->Sprite()->name, "Circle");
    EXPECT_EQ(plain->Shown(), "地图");
    // The data side keeps a display language of its own type, and the switch has to change it
    // along with the UI.
    EXPECT_EQ(Kestrow::DisplayLanguage::Get(), Kestrow::LanguageId::Chinese);
    EXPECT_EQ(Shown(later), "Shop");  // inactive: not touched yet
    hidden_parent->SetActive(true);
    // Enabling applies the current language, so a text that missed a switch while hidden is right
    // as soon as it appears.
    EXPECT_EQ(Shown(later), "商店");

    LanguageManager::SwitchLanguage(Language::English);
    EXPECT_EQ(Shown(shown), "Bag");
    EXPECT_EQ(Shown(mesh), "Beware of\nbears");
    EXPECT_EQ(image->Sprite()->name, "Ring");
    EXPECT_EQ(plain->Shown(), "Map");
    EXPECT_FALSE(Kestrow::DisplayLanguage::IsChinese());
}

TEST_F(LanguageSwitch, AnImageActivatedLaterKeepsItsSpriteUntilTheNextSceneLoad) {
    // The manager has to exist before the event is raised, because it applies the language to the
    // images on a scene load.
    auto* manager = LanguageManager::Ensure();
    ASSERT_NE(manager, nullptr);
    engine::Object* panel = engine::Object::Create("panel");
    engine::Object* image_object = engine::Object::Create("badge", &panel->GetTransform());
    auto* image = image_object->AddComponent<engine::UiImage>();
    image->SetSprite("White");
    auto* badge = image_object->AddComponent<LanguageImageComponent>();
    badge->ChineseSprite = "Circle";
    badge->EnglishSprite = "Ring";
    panel->SetActive(false);

    // The event is raised by hand and no scene is loaded, so the panel and its image stay in the
    // world.
    engine::SceneManager::sceneLoaded("mainMenu");  // applies while the image is inactive
    panel->SetActive(true);
    // Images differ from texts here: becoming active does not apply the language, so the sprite
    // set by hand remains.
    EXPECT_EQ(image->Sprite()->name, "White");
    engine::SceneManager::sceneLoaded("LargeMap");
    EXPECT_EQ(image->Sprite()->name, "Ring");
    EXPECT_TRUE(engine::Log::Contains("=======================English"));
}

TEST_F(LanguageSwitch, TheFirstManagerStaysAndChoosesFromTheCommandLineThenSettings) {
    // The setting is written before Ensure because the manager makes its choice when it is
    // created.
    engine::Settings::SetString(LanguageManager::kSettingsKey, "zh");
    auto* first = LanguageManager::Ensure();
    EXPECT_TRUE(LanguageManager::isLoad);
    EXPECT_TRUE(first->GetObject()->IsPersistent());
    EXPECT_EQ(LanguageManager::mLanguage(), Language::Chinese);  // the setting beats the device

    // A second manager (a scene that carries its own) removes itself; the language stays.
    auto* second = engine::Object::Create("another")->AddComponent<LanguageManager>();
    // The object is marked at once but leaves the world only when the destroy queue is processed,
    // which is why the queue runs before the next check.
    EXPECT_TRUE(second->GetObject()->IsDestroyed());
    engine::World::ProcessDestroyQueue();
    EXPECT_EQ(LanguageManager::Ensure(), first);

    engine::Object::Destroy(first->GetObject());
    engine::World::ProcessDestroyQueue();
    // Destroying the manager clears the flag, so the next Ensure creates a new one that chooses
    // again.
    EXPECT_FALSE(LanguageManager::isLoad);
    // The setting still says "zh" and the device is Chinese as well, so English can come only from
    // the command line.
    LanguageManager::Configure("en", {"zh_CN"});
    LanguageManager::Ensure();
    EXPECT_EQ(LanguageManager::mLanguage(), Language::English);  // the command line beats both

    // A switch that is remembered is the next start's setting.
    LanguageManager::SwitchLanguage(Language::Chinese, true);
    EXPECT_EQ(engine::Settings::GetString(LanguageManager::kSettingsKey), "zh");
}

TEST_F(LanguageSwitch, ABadSettingFallsBackToTheDeviceWithAWarning) {
    engine::Settings::SetString(LanguageManager::kSettingsKey, "klingon");
    // The device is Chinese so that the fallback differs from the English set by the fixture.
    LanguageManager::Configure("", {"zh_Hant_TW"});
    LanguageManager::Ensure();
    EXPECT_EQ(LanguageManager::mLanguage(), Language::Chinese);
    // The log has to name the rejected value, so that a mistyped setting can be found.
    EXPECT_TRUE(engine::Log::Contains("klingon"));
}

TEST_F(LanguageSwitch, ATemplateTextTakesItsWordsFromTheContentTexts) {
    // What content/text/ holds, as one file of the folder would give it.
    const std::string dir = testing::TempDir() + "lang_texts_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    // The "bad" entry lacks its Chinese text. The temporary stream closes with the statement, so
    // Load sees the complete file.
    std::ofstream(dir + "/ui.json")
        << R"({"menu.play": {"en": "Play", "zh": "开始游戏"}, "bad": {"en": "x"}})";
    // False means that something was wrong, not that nothing was loaded.
    EXPECT_FALSE(LanguageTexts::Load(dir));  // the bad entry is reported, the sound one kept
    // The texts are held in memory from here on, so the folder is no longer needed.
    std::filesystem::remove_all(dir);
    ASSERT_NE(LanguageTexts::Find("menu.play"), nullptr);
    EXPECT_EQ(LanguageTexts::Find("bad"), nullptr);

    // The component gets only a key, so the words seen below must have come from the loaded texts.
    engine::TemplateLibrary::Register(
        "UI/PlayLabel",
        {{"name", "PlayLabel"},
         {"components", {{{"type", "UiText"}}, {{"type", "LanguageTextComponent"}, {"key", "menu.play"}}}}});
    engine::Object* label = engine::TemplateLoader::Instantiate("UI/PlayLabel", engine::Vec3(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::UiText>()->Shown(), "Play");
    LanguageManager::SwitchLanguage(Language::Chinese);
    EXPECT_EQ(label->GetComponent<engine::UiText>()->Shown(), "开始游戏");
    EXPECT_EQ(LanguageTexts::Get("menu.play"), "开始游戏");
    // An unknown key is returned unchanged, so a missing text shows up on screen as its key.
    EXPECT_EQ(LanguageTexts::Get("menu.none"), "menu.none");
}

TEST_F(LanguageSwitch, TheConsoleSwitchesAndReportsTheLanguage) {
    // The commands have to be registered before the console can handle the first line.
    LanguageConsole::Register();
    LanguageTextComponent* c = Text("背包", "Bag");
    auto reply = nlohmann::json::parse(engine::Console::HandleLine(R"({"op": "language", "lang": "zh"})"));
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    EXPECT_EQ(Shown(c), "背包");
    auto state = nlohmann::json::parse(engine::Console::HandleLine(R"({"op": "state"})"));
    // The general state reply carries the language too, so a script can read it without changing
    // it.
    EXPECT_EQ(state["language"], "zh");
    // The language is missing, not supported, or a number instead of a string. Each must give a
    // reply with ok set to false rather than an exception.
    for (const char* bad : {R"({"op": "language"})", R"({"op": "language", "lang": "fr"})",
                            R"({"op": "language", "lang": 1})"}) {
        reply = nlohmann::json::parse(engine::Console::HandleLine(bad));
        EXPECT_EQ(reply["ok"], false) << bad;
    }
    // None of the refused commands may change the language, so the Chinese chosen first is still
    // in force.
    EXPECT_EQ(LanguageManager::mLanguage(), Language::Chinese);
}

}  // namespace
