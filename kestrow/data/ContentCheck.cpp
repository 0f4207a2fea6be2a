#include "kestrow/data/ContentCheck.h"

#include <filesystem>

#include "kestrow/data/CatalogReader.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TextCheck.h"
#include "kestrow/data/TheData.h"

namespace Kestrow {
namespace {
struct Entry {
    std::string name;
    ContentCheck::Checker check;
};
std::vector<Entry>& Checkers() {
    static std::vector<Entry> list = {{"catalog", ContentCheck::CheckCatalog}, {"texts", TextCheck::Run}};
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
    if (CatalogReader::ListFiles(content_dir + "/data").empty()) {
        problems.push_back({content_dir + "/data", "", "", "no catalog files"});
        return;
    }
    // Loaded for real, so the checks that follow can resolve catalog ids.
    CatalogStore::Reset();
    CatalogStore::SetContentRoot(content_dir);
    TheData::LoadAll("");
    const auto& found = CatalogStore::Problems();
    problems.insert(problems.end(), found.begin(), found.end());
}

}  // namespace Kestrow
