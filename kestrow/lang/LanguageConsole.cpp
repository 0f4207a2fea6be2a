/*
 * Connects the language manager to the engine console during static start-up: a state provider
 * reports the current language code, and an operation switches it.
 */
#include "kestrow/lang/LanguageConsole.h"

#include "engine/console/Console.h"
#include "kestrow/lang/LanguageManager.h"

namespace {
const bool kLanguageConsoleRegistered = [] {
    LanguageConsole::Register();
    return true;
}();
}  // namespace

void LanguageConsole::Register() {
    (void)kLanguageConsoleRegistered;
    using Json = engine::Console::Json;
    engine::Console::AddStateProvider(
        "language", [](Json& s) { s["language"] = LanguageManager::Code(LanguageManager::mLanguage()); });
    engine::Console::Register("language", [](const Json& args) {
        auto it = args.find("lang");
        std::optional<Language> language;
        if (it != args.end() && it->is_string()) language = LanguageManager::FromCode(it->get<std::string>());
        // A missing, non-string or unknown value leaves the optional empty and ends here, before
        // anything is switched.
        if (!language) throw engine::ConsoleError("language needs \"lang\": \"en\" or \"zh\"");
        // The remember argument keeps its default of false, so a console switch is not written to
        // the settings.
        LanguageManager::SwitchLanguage(*language);
        return Json{{"language", LanguageManager::Code(*language)}};
    });
}
