#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrow/data/ContentCheck.h"

using namespace Kestrow;

namespace {

std::vector<std::string> Check(const std::string& dir) {
    std::vector<std::string> out;
    for (const ContentProblem& p : ContentCheck::Run(dir)) out.push_back(p.ToString());
    return out;
}

const std::string kFixtures = std::string(KESTROW_SOURCE_DIR) + "/tests/fixtures/content/";

TEST(ContentCheck, BadFixturesReportTheirOneFaultWithFileRecordAndField) {
    struct Case {
        const char* fixture;
        const char* expected;
    };
    for (Case c : {Case{"duplicate_id", "duplicate_id/data/items.json: item 'stone': field 'id': There are two "
                                        "items with this ID: stone"},
                   {"unknown_field", "unknown_field/data/items.json: item 'stone': field 'weight': unknown field"},
                   {"dangling_reference",
                    "dangling_reference/data/items.json: item 'axe': field 'craft_items': no item with id 'branch'"}}) {
        std::vector<std::string> got = Check(kFixtures + c.fixture);
        ASSERT_EQ(got.size(), 1u) << c.fixture;
        EXPECT_EQ(got[0], kFixtures + c.expected);
    }
}

TEST(ContentCheck, TheShippedContentHasNoProblems) {
    std::vector<std::string> got = Check(std::string(KESTROW_SOURCE_DIR) + "/content");
    for (const std::string& p : got) ADD_FAILURE() << p;
}

TEST(ContentCheck, RegisteredChecksRunAfterTheCatalogAndAMissingFolderIsAProblem) {
    ContentCheck::Register("test-extra", [](const std::string& dir, std::vector<ContentProblem>& problems) {
        problems.push_back({dir + "/templates/x.json", "template 'X'", "mesh", "unknown mesh"});
    });
    std::vector<std::string> got = Check(kFixtures + "unknown_field");
    ContentCheck::Register("test-extra", [](const std::string&, std::vector<ContentProblem>&) {});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], kFixtures + "unknown_field/templates/x.json: template 'X': field 'mesh': unknown mesh");
    EXPECT_EQ(Check(kFixtures + "no_such_folder").size(), 1u);
}

}  // namespace
