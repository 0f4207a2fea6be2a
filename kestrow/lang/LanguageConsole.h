#pragma once

// The console's language op (`language` with "lang": "en" or "zh") and `state.language`.
class LanguageConsole {
public:
    static void Register();
};
