/*
 * Keeps a ranked list of named checks and runs them over a content folder, each appending to one
 * shared list of problems. The built-in catalog check loads the store and registries for real, and
 * later checks rely on that state. Other source files add checks and item sources through the two
 * register functions.
 */
#include "kestrow/data/ContentCheck.h"

#include <algorithm>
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
    int rank = ContentCheck::kDefaultRank;
};
// A function-local static, so the built-in checks are in place before the first Register, even one
// made during static initialization.
std::vector<Entry>& Checkers() {
    static std::vector<Entry> list = {{"catalog", ContentCheck::CheckCatalog, ContentCheck::kLoadsRank},
                                      {"texts", TextCheck::Run, ContentCheck::kDefaultRank}};
    return list;
}
// Sources are kept as functions and called on each query, so the ids are gathered when asked for.
std::vector<std::pair<std::string, ContentCheck::ItemSource>>& ItemSources() {
    static std::vector<std::pair<std::string, ContentCheck::ItemSource>> list;
    return list;
}
}  // namespace

void ContentCheck::RegisterItemSource(std::string what, ItemSource items) {
    ItemSources().emplace_back(std::move(what), std::move(items));
}

std::vector<std::pair<std::string, std::string>> ContentCheck::ItemsGivenByCode() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [what, items] : ItemSources())
        for (const std::string& id : items()) out.emplace_back(id, what);
    return out;
}

void ContentCheck::Register(std::string name, Checker checker, int rank) {
    for (Entry& e : Checkers())
        if (e.name == name) {
            e.check = std::move(checker);
            e.rank = rank;
            return;
        }
    // The sort is stable: a new check of rank 0 moves ahead of "texts" (100) but stays behind
    // "catalog", which was there first at rank 0.
    Checkers().push_back({std::move(name), std::move(checker), rank});
    // Static registration order differs between builds; the rank keeps loading checks first.
    std::stable_sort(Checkers().begin(), Checkers().end(),
                     [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
}

std::vector<ContentProblem> ContentCheck::Run(const std::string& content_dir) {
    std::vector<ContentProblem> problems;
    std::error_code ec;
    // With an error_code a missing or unreadable path gives false instead of throwing.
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
    // Reset has to come first: in-memory files would otherwise be read in place of this folder.
    // The root stays on content_dir after the check.
    CatalogStore::SetContentRoot(content_dir);
    TheData::LoadAll("");
    const auto& found = CatalogStore::Problems();
    problems.insert(problems.end(), found.begin(), found.end());
}

}  // namespace Kestrow
