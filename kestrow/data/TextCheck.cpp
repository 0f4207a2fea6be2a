/*
 * Reports displayed texts that exist in only one of the two languages, and switching components
 * whose text key is unknown or whose sprite fields are empty. Run first fills one table from the
 * text files, then lists the template, panel and scene files and hands each document that can be
 * read and parsed to a Walker. The Walker recurses through the JSON, builds an object path on the
 * way and checks the components it meets. Faults from both steps land in the caller's problem
 * list.
 */
#include "kestrow/data/TextCheck.h"
#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "kestrow/data/TextTableFile.h"

namespace Kestrow {
namespace {
using Json = nlohmann::json;

// Borrows the file name, the table and the problem list by reference, so all three must outlive
// it; Run makes one as a temporary for a single document.
struct Walker {
    const std::string& file;
    const std::map<std::string, TextPair>& table;
    std::vector<ContentProblem>& problems;

    // A missing field and one that is not a string both come back empty, so callers need only one
    // test.
    static std::string Str(const Json& c, const char* field) {
        auto it = c.find(field);
        return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    void Problem(const std::string& path, const std::string& field, const std::string& message) {
        problems.push_back({file, "object '" + path + "'", field, message});
    }

    // Adds at most one problem, since each branch needs the other language to be empty. "OK"
    // without Chinese is reported; "100" without Chinese passes, as it has no letter to translate,
    // and so do two empty fields.
    void CheckPair(const std::string& path, const Json& c, const char* english, const char* chinese) {
        const std::string en = Str(c, english), zh = Str(c, chinese);
        if (zh.empty() && TextCheck::NeedsTranslation(en))
            Problem(path, chinese, "text \"" + en + "\" has no Chinese");
        if (en.empty() && TextCheck::NeedsTranslation(zh))
            Problem(path, english, "text \"" + zh + "\" has no English");
    }

    // A key takes precedence: once it is set, the inline texts are not looked at. The table holds
    // only sound entries, so a key whose entry lacks a language is reported here as well as for
    // its text file.
    void CheckSwitching(const std::string& path, const Json& c) {
        const std::string key = Str(c, "key");
        if (!key.empty()) {
            if (!table.count(key)) Problem(path, "key", "no text '" + key + "' under text/");
            return;
        }
        if (Str(c, "ChineseText").empty()) Problem(path, "ChineseText", "switching text has no Chinese");
        if (Str(c, "EnglishText").empty()) Problem(path, "EnglishText", "switching text has no English");
    }

    void Node(const Json& node, const std::string& path) {
        const Json& comps = node["components"];
        // Has to be known for the whole object before a UiText is judged, because the switching
        // component may come later in the array; hence the two passes.
        bool switched = false;
        for (const Json& c : comps) {
            const std::string type = c.is_object() ? Str(c, "type") : "";
            if (type == "LanguageTextComponent" || type == "LanguageTextMeshComponent") {
                switched = true;
                CheckSwitching(path, c);
            } else if (type == "LanguageImageComponent") {
                if (Str(c, "ChineseSprite").empty())
                    Problem(path, "ChineseSprite", "switching image has no Chinese sprite");
                if (Str(c, "EnglishSprite").empty())
                    Problem(path, "EnglishSprite", "switching image has no English sprite");
            }
        }
        // A text under a switching component gets its words from it.
        if (switched) return;
        for (const Json& c : comps)
            if (c.is_object() && Str(c, "type") == "UiText") CheckPair(path, c, "text", "text_zh");
    }

    // Arrays pass the path on unchanged, while an object with a components array adds its name:
    // Title inside Root is reported as Root/Title.
    void Walk(const Json& j, const std::string& path) {
        if (j.is_array()) {
            for (const Json& e : j) Walk(e, path);
            return;
        }
        if (!j.is_object()) return;
        std::string here = path;
        if (j.contains("components") && j["components"].is_array()) {
            const std::string name = Str(j, "name");
            here = path.empty() ? name : path + "/" + name;
            Node(j, here);
        }
        for (const auto& [k, v] : j.items())
            if (k != "components") Walk(v, here);
    }
};

// Appends to out, so Run can gather three folders in one list; a folder that does not exist adds
// nothing.
void ListJson(const std::string& folder, bool recursive, std::vector<std::string>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    auto take = [&](const fs::directory_entry& e) {
        if (!e.is_directory(ec) && e.path().extension() == ".json") out.push_back(e.path().string());
    };
    if (recursive)
        for (const auto& e : fs::recursive_directory_iterator(folder, ec)) take(e);
    else
        for (const auto& e : fs::directory_iterator(folder, ec)) take(e);
}
}  // namespace

bool TextCheck::NeedsTranslation(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char ch) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would fail the
        // 0x80 test without this cast.
        const auto u = static_cast<unsigned char>(ch);
        return u >= 0x80 || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    });
}

void TextCheck::Run(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    std::map<std::string, TextPair> table;
    for (const std::string& f : TextTableFile::ListFiles(content_dir + "/text"))
        TextTableFile::Read(f, table, problems);

    std::vector<std::string> files;
    ListJson(content_dir + "/templates", true, files);
    ListJson(content_dir + "/ui", false, files);
    ListJson(content_dir + "/scenes", false, files);
    // Directory order is unspecified; sorting keeps the problems in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        // One that cannot be read is the loaders' fault to report.
        std::optional<std::string> read = engine::files::ReadAll(f);
        if (!read) continue;
        const std::string& text = *read;
        // Over-deep files are refused by the loaders; walking one here would overflow the stack.
        if (!engine::JsonDepthError(text).empty()) continue;
        Json doc = Json::parse(text, nullptr, false);
        // Malformed templates and scenes are the loaders' own faults to report.
        if (doc.is_discarded()) continue;
        Walker{f, table, problems}.Walk(doc, "");
    }
}

}  // namespace Kestrow
