/*
 * Decides the language at start-up and pushes it to the image, text and text-mesh components.
 * Configure has to store the command line and device locales before Awake runs, because Awake
 * makes the choice from them. The result is kept in engine::TextLanguage as an int rather than in
 * the manager, so the static functions need no instance. From then on a scene load or a
 * SwitchLanguage call ends in ChangLanguge, which reads that value back and walks the components.
 */
#include "kestrow/lang/LanguageManager.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/TextLanguage.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "kestrow/lang/LanguageImageComponent.h"
#include "kestrow/lang/LanguageTextComponent.h"
#include "kestrow/lang/LanguageTextMeshComponent.h"

KESTROW_REGISTER_COMPONENT(LanguageManager);

bool LanguageManager::isLoad = false;

namespace {
// Both inputs stay empty when Configure was not called, and Choose and DeviceLanguage then pass
// over them.
std::string g_command_line;
std::vector<std::string> g_device_locales;

std::string LanguageManagerLower(std::string s) {
    // std::tolower is undefined for negative values, so each byte goes through unsigned char
    // first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void LanguageManager::Reflect(engine::TypeBuilder&) {}

LanguageManager::~LanguageManager() {
    // OnDestroy clears owner_, so this acts just when the owner goes away without that call. A
    // duplicate never owned the flag and leaves it set.
    if (owner_) isLoad = false;
}

void LanguageManager::Awake() {
    // A duplicate returns before taking ownership, so its OnDestroy exits early and cannot release
    // the first manager's flag or handler.
    if (isLoad) {
        engine::Object::Destroy(GetObject());
        return;
    }
    isLoad = true;
    owner_ = true;
    engine::Object::DontDestroyOnLoad(GetObject());
    const char* env_all = std::getenv("LC_ALL");
    const char* env_messages = std::getenv("LC_MESSAGES");
    const char* env_lang = std::getenv("LANG");
    const Language device = DeviceLanguage(g_device_locales, env_all, env_messages, env_lang);
    std::string setting = engine::Settings::GetString(kSettingsKey);
    // Choose passes over an unknown code by itself; the check is here so that the bad setting gets
    // logged.
    if (!setting.empty() && !FromCode(setting))
        engine::Log::Warning("Settings: language \"" + setting +
                             "\" is neither \"en\" nor \"zh\"; using the device's");
    // Sets the value without touching components; they pick it up when they are enabled or from
    // the sceneLoaded handler added next.
    engine::TextLanguage::Set(static_cast<int>(Choose(g_command_line, setting, device)));
    loaded_id_ =
        engine::SceneManager::sceneLoaded.Add(this, [this](const std::string& scene) { loadedEve(scene); });
}

void LanguageManager::OnDestroy() {
    if (!owner_) return;
    // The handler captures this, so it must not outlive the manager.
    engine::SceneManager::sceneLoaded.Remove(loaded_id_);
    owner_ = false;
    isLoad = false;
}

Language LanguageManager::mLanguage() { return static_cast<Language>(engine::TextLanguage::Get()); }

void LanguageManager::loadedEve(const std::string&) { ChangLanguge(); }

// Each component type that has to follow a language switch needs its own loop here.
void LanguageManager::ChangLanguge() {
    const Language language = mLanguage();
    engine::Log::Info(std::string("=======================") + Name(language));
    for (auto* c : engine::Object::FindObjectsOfType<LanguageImageComponent>()) c->ChangLanguage(language);
    for (auto* c : engine::Object::FindObjectsOfType<LanguageTextComponent>()) c->ChangLanguage(language);
    for (auto* c : engine::Object::FindObjectsOfType<LanguageTextMeshComponent>()) c->ChangLanguage(language);
}

void LanguageManager::SwitchLanguage(Language language, bool remember) {
    // Stored before ChangLanguge runs, since that reads the language back through mLanguage.
    engine::TextLanguage::Set(static_cast<int>(language));
    if (remember) engine::Settings::SetString(kSettingsKey, Code(language));
    ChangLanguge();
}

void LanguageManager::Configure(const std::string& command_line, std::vector<std::string> device_locales) {
    g_command_line = command_line;
    g_device_locales = std::move(device_locales);
}

Language LanguageManager::Device() {
    return DeviceLanguage(g_device_locales, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                          std::getenv("LANG"));
}

LanguageManager* LanguageManager::Ensure() {
    if (auto* m = engine::Object::FindObjectOfType<LanguageManager>(true)) return m;
    return engine::Object::Create("LanguageManager")->AddComponent<LanguageManager>();
}

std::optional<Language> LanguageManager::FromCode(const std::string& code) {
    if (code == "en") return Language::English;
    if (code == "zh") return Language::Chinese;
    return std::nullopt;
}

const char* LanguageManager::Code(Language language) { return language == Language::Chinese ? "zh" : "en"; }
const char* LanguageManager::Name(Language language) {
    return language == Language::Chinese ? "Chinese" : "English";
}

// Lowercasing first makes the test ignore case. After zh the next character must not be a letter:
// zh_CN.UTF-8 has an underscore there and is Chinese, while zha is a different code and gives
// English.
Language LanguageManager::FromLocale(const std::string& locale) {
    const std::string l = LanguageManagerLower(locale);
    if (l.rfind("chinese", 0) == 0) return Language::Chinese;
    if (l.size() >= 2 && l[0] == 'z' && l[1] == 'h' &&
        (l.size() == 2 || !std::isalpha(static_cast<unsigned char>(l[2]))))
        return Language::Chinese;
    return Language::English;
}

Language LanguageManager::DeviceLanguage(const std::vector<std::string>& preferred, const char* lc_all,
                                         const char* lc_messages, const char* lang) {
    // The first non-empty entry decides even when it is not Chinese: fr followed by zh gives
    // English.
    for (const std::string& p : preferred)
        if (!p.empty()) return FromLocale(p);
    for (const char* v : {lc_all, lc_messages, lang})
        if (v && *v) return FromLocale(v);
    return Language::English;
}

// FromCode gives nothing for an empty or unknown code, so a bad value falls through to the next
// source. Command line fr with setting zh gives Chinese.
Language LanguageManager::Choose(const std::string& command_line, const std::string& setting,
                                 Language device) {
    if (auto l = FromCode(command_line)) return *l;
    if (auto l = FromCode(setting)) return *l;
    return device;
}
