#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "kestrow/data/Language.h"

namespace engine {
class TypeBuilder;
}

// Holds the language texts are shown in and switches every switching component to it after
// each scene load. One manager lives for the whole process. The language comes from the
// command line, else the settings store, else the device.
class LanguageManager : public engine::Component {
public:
    static constexpr const char* kSettingsKey = "language";  // "en" or "zh"

    // A manager has been set up already; a second one removes itself.
    static bool isLoad;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    ~LanguageManager() override;

    // The current language, read everywhere.
    static Language mLanguage();
    static bool IsChinese() { return mLanguage() == Language::Chinese; }
    static const std::string& Pick(const std::string& chinese, const std::string& english) {
        return IsChinese() ? chinese : english;
    }

    // Applies the current language to every switching component of the active objects.
    static void ChangLanguge();
    // The scene-loaded handler.
    void loadedEve(const std::string& scene);

    // Switches while the game runs and re-applies every visible text; `remember` keeps the
    // choice in the settings store for the next start.
    static void SwitchLanguage(Language language, bool remember = false);

    // Start-up inputs, before the first scene loads: the --lang value ("" when none) and the
    // platform's preferred locales.
    static void Configure(const std::string& command_line, std::vector<std::string> device_locales);
    // Makes the process' manager when none exists yet.
    static LanguageManager* Ensure();

    // "en" -> English, "zh" -> Chinese, anything else none.
    static std::optional<Language> FromCode(const std::string& code);
    static const char* Code(Language language);
    static const char* Name(Language language);
    // Chinese for any Chinese locale ("zh", "zh_CN.UTF-8", "zh-Hant-TW", "Chinese_Taiwan"), else English.
    static Language FromLocale(const std::string& locale);
    // The device's language: the first preferred locale, else LC_ALL, LC_MESSAGES, LANG (the
    // first one set), else English. Null or empty variables count as unset.
    static Language DeviceLanguage(const std::vector<std::string>& preferred, const char* lc_all,
                                   const char* lc_messages, const char* lang);
    // What set-up chooses: the command line, else the settings value, else the device.
    // The device's language as set-up saw it (the platform's locales, then the environment).
    static Language Device();
    static Language Choose(const std::string& command_line, const std::string& setting, Language device);

private:
    engine::Event<const std::string&>::Id loaded_id_ = 0;
    bool owner_ = false;
};
