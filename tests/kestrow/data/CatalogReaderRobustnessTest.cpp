/*
 * Damages copies of the shipped catalog files at random, 300 times over, and requires the reader
 * to return normally each time. What it reports is not checked, only that no exception escapes.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "kestrow/data/CatalogReader.h"

using namespace Kestrow;

// Damaged content must come back as problems, never as a crash or an escaped exception.
TEST(CatalogReaderRobustness, MangledShippedFilesOnlyYieldProblems) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& path :
         CatalogReader::ListFiles(std::string(KESTROW_SOURCE_DIR) + "/content/data"))
        files.emplace_back(path, *engine::files::ReadAll(path));
    // Without files the rounds below would test nothing, and choosing one would divide by zero.
    ASSERT_FALSE(files.empty());
    // A fixed seed makes each run repeat the same damage, so a failure can be reproduced.
    uint32_t s = 2024;
    auto next = [&] { return s = s * 1664525u + 1013904223u; };
    const char kBytes[] = "[]{}\",:0-9.eE \\ntruefalsenull\xff\xe4";
    for (int round = 0; round < 300; ++round) {
        auto mangled = files;
        auto& text = mangled[next() % mangled.size()].second;
        int edits = 1 + static_cast<int>(next() % 4);
        // An edit can empty the text, and then no position is left to choose.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = next() % text.size();
            switch (next() % 3) {
                case 0:
                    // The array's size less one leaves out the terminating zero.
                    text[at] = kBytes[next() % (sizeof(kBytes) - 1)];
                    break;
                case 1:
                    text.erase(at, 1 + next() % 8);
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        CatalogContents c;
        EXPECT_NO_THROW(c = CatalogReader::Read(mangled));
    }
}
