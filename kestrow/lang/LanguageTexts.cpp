/*
 * Keeps one process-wide table of keyed texts in English and Chinese. Load must run before the
 * lookups, which all go through Find and differ in how they treat a missing key.
 */
#include "kestrow/lang/LanguageTexts.h"

#include <map>

#include "engine/core/Log.h"
#include "kestrow/lang/LanguageManager.h"

namespace {
std::map<std::string, Kestrow::TextPair>& LanguageTextsTable() {
    static std::map<std::string, Kestrow::TextPair> table;
    return table;
}
}  // namespace

bool LanguageTexts::Load(const std::string& folder) {
    std::vector<Kestrow::ContentProblem> problems;
    // Problems from all files gather in one list, so a fault in one does not stop the next from
    // being read.
    for (const std::string& f : Kestrow::TextTableFile::ListFiles(folder))
        Kestrow::TextTableFile::Read(f, LanguageTextsTable(), problems);
    for (const auto& p : problems) engine::Log::Error(p.ToString());
    return problems.empty();
}

void LanguageTexts::Clear() { LanguageTextsTable().clear(); }

const LanguageTexts::Pair* LanguageTexts::Find(const std::string& key) {
    auto it = LanguageTextsTable().find(key);
    // The pointer stays good while other keys are added, because map nodes do not move, but Clear
    // leaves it dangling.
    return it == LanguageTextsTable().end() ? nullptr : &it->second;
}

void LanguageTexts::FillFromKey(const std::string& key, const std::string& owner, std::string& english,
                                std::string& chinese) {
    if (const Pair* p = Find(key)) {
        english = p->english;
        chinese = p->chinese;
    } else {
        // Both strings keep what they held, so a component's own fields serve as the fallback.
        engine::Log::Warning("No text '" + key + "' for " + owner);
    }
}

std::string LanguageTexts::Get(const std::string& key) {
    if (const Pair* p = Find(key)) return LanguageManager::Pick(p->chinese, p->english);
    engine::Log::Warning("No text '" + key + "'");
    return key;
}
