/*
 * Loads the bilingual interface texts into a table shared by all files and lists the files to
 * load. A caller passes the same table to Read for each path from ListFiles, so keys are compared
 * across files and the first sound entry wins. A fault in the file as a whole ends the read, while
 * a fault in one entry costs only that entry.
 */
#include "kestrow/data/TextTableFile.h"
#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace Kestrow {

void TextTableFile::Read(const std::string& path, std::map<std::string, TextPair>& table,
                         std::vector<ContentProblem>& problems) {
    std::string error;
    std::optional<std::string> read = engine::files::ReadAll(path, &error);
    if (!read) {
        problems.push_back({path, "", "", "cannot be read: " + error});
        return;
    }
    const std::string& text = *read;
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) {
        problems.push_back({path, "", "", deep});
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back({path, "", "", "is not a JSON object of texts"});
        return;
    }
    // Each entry is judged alone, and the loop goes on after a fault so that one run reports them
    // all.
    for (const auto& [key, entry] : doc.items()) {
        const std::string record = "text '" + key + "'";
        if (!entry.is_object()) {
            problems.push_back({path, record, "", "must be {\"en\": ..., \"zh\": ...}"});
            continue;
        }
        // Cleared by an unknown field too, so an entry with both languages and one misspelt extra
        // stays out of the table.
        bool sound = true;
        for (const auto& [field, value] : entry.items())
            if (field != "en" && field != "zh") {
                problems.push_back({path, record, field, "unknown field"});
                sound = false;
            }
        TextPair pair;
        // Both languages are tried even if the first is missing: an empty object yields two
        // problems, and {"en": "Yes"} yields one for zh.
        for (const char* lang : {"en", "zh"}) {
            auto it = entry.find(lang);
            if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
                problems.push_back(
                    {path, record, lang,
                     std::string("has no ") + (lang[0] == 'e' ? "English" : "Chinese") + " text"});
                sound = false;
                continue;
            }
            (lang[0] == 'e' ? pair.english : pair.chinese) = it->get<std::string>();
        }
        // Only sound entries reach the table, so a faulty entry in an earlier file does not claim
        // its key.
        if (table.count(key)) {
            problems.push_back({path, record, "", "another text file has this key already"});
            continue;
        }
        if (sound) table.emplace(key, std::move(pair));
    }
}

std::vector<std::string> TextTableFile::ListFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (!e.is_directory(ec) && e.path().extension() == ".json") out.push_back(e.path().string());
    // The order decides which file keeps a key that two of them define, so it must not depend on
    // the file system.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Kestrow
