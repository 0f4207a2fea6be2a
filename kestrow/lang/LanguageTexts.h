#pragma once
#include <string>

#include "kestrow/data/TextTableFile.h"

// The interface's own texts, read from content/text/ once at start-up: each key in English and
// Chinese. Code that shows a text of its own takes it from here by key.
class LanguageTexts {
public:
    using Pair = Kestrow::TextPair;

    // Reads every file of the folder; faults are logged and the sound texts kept. False when
    // something was wrong.
    static bool Load(const std::string& folder);
    static void Clear();
    static const Pair* Find(const std::string& key);
    // Puts the key's two texts into english and chinese; a key with no text is logged for owner.
    static void FillFromKey(const std::string& key, const std::string& owner, std::string& english,
                            std::string& chinese);
    // The text in the current language; the key itself (and a log line) when there is none.
    static std::string Get(const std::string& key);
};
