#include "kestrow/data/ContentCheck.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "kestrow/data/CatalogReader.h"

namespace Kestrow {
namespace {
struct Entry {
    std::string name;
    ContentCheck::Checker check;
};
std::vector<Entry>& Checkers() {
    static std::vector<Entry> list = {{"catalog", ContentCheck::CheckCatalog}};
    return list;
}
}  // namespace

void ContentCheck::Register(std::string name, Checker checker) {
    for (Entry& e : Checkers())
        if (e.name == name) {
            e.check = std::move(checker);
            return;
        }
    Checkers().push_back({std::move(name), std::move(checker)});
}

std::vector<ContentProblem> ContentCheck::Run(const std::string& content_dir) {
    std::vector<ContentProblem> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(content_dir, ec)) {
        problems.push_back({content_dir, "", "", "not a folder"});
        return problems;
    }
    for (const Entry& e : Checkers()) e.check(content_dir, problems);
    return problems;
}

void ContentCheck::CheckCatalog(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    std::string dir = content_dir + "/data";
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& path : CatalogReader::ListFiles(dir)) {
        std::string error;
        if (auto text = engine::files::ReadAll(path, &error)) files.emplace_back(path, std::move(*text));
        else problems.push_back({path, "", "", "cannot read: " + error});
    }
    if (files.empty()) {
        problems.push_back({dir, "", "", "no catalog files"});
        return;
    }
    CatalogContents contents = CatalogReader::Read(files);
    problems.insert(problems.end(), contents.problems.begin(), contents.problems.end());
}

}  // namespace Kestrow
