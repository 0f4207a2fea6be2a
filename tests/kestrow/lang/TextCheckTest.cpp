/*
 * Checks the content checker's search for missing translations. One test runs the full check over
 * a prepared content folder and compares the reported lines word for word; the others call
 * TextCheck directly on single strings and on broken text files. The reports name file, object and
 * field, so a change of wording or order shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrow/data/ContentCheck.h"
#include "kestrow/data/TextCheck.h"

using namespace Kestrow;

namespace {

TEST(TextCheck, EveryTextWithoutOneOfItsLanguagesIsReportedWhereItIs) {
    const std::string dir = std::string(KESTROW_SOURCE_DIR) + "/tests/fixtures/content/missing_language";
    std::vector<std::string> got;
    // Problems about unreached content are left out, and dir.size() + 1 cuts off the folder and
    // its slash, so the lines do not depend on where the sources lie.
    for (const ContentProblem& p : ContentCheck::Run(dir))
        if (!ContentCheck::IsUnreached(p)) got.push_back(p.ToString().substr(dir.size() + 1));
    const std::vector<std::string> expected = {
        "text/interface.json: text 'menu.help': field 'fr': unknown field",
        "text/interface.json: text 'menu.quit': field 'zh': has no Chinese text",
        "scenes/menu.json: object 'Menu/Note': field 'text': text \"注意\" has no English",
        "templates/UI/Sign.json: object 'Sign/Badge': field 'ChineseSprite': switching image has no Chinese "
        "sprite",
        "ui/ShopPanel.json: object 'ShopPanel/Title': field 'text_zh': text \"Shop\" has no Chinese",
        "ui/ShopPanel.json: object 'ShopPanel/Buy': field 'text': text \"购买\" has no English",
        "ui/ShopPanel.json: object 'ShopPanel/Gone': field 'key': no text 'menu.gone' under text/",
        "ui/ShopPanel.json: object 'ShopPanel/Half': field 'ChineseText': switching text has no Chinese",
    };
    // Compares whole lists, so an extra report or another order fails as well.
    EXPECT_EQ(got, expected);
}

TEST(TextCheck, NumbersAndSignsNeedNoTranslation) {
    // Of these strings only "x" holds a letter, so the expected answer is true for it alone.
    for (const char* s : {"", "12 / 40", "+5%", "3:45", "x"})
        EXPECT_EQ(TextCheck::NeedsTranslation(s), s[0] == 'x') << s;
    EXPECT_TRUE(TextCheck::NeedsTranslation("天"));
}

TEST(TextCheck, ABrokenTextFileIsAProblemOfTheWholeFile) {
    const std::string dir = testing::TempDir() + "text_check_broken";
    std::filesystem::create_directories(dir + "/text");
    std::ofstream(dir + "/text/bad.json") << R"({"a": {"en": "A", "zh": )";
    std::ofstream(dir + "/text/list.json") << R"(["not", "a", "table"])";
    std::vector<ContentProblem> problems;
    TextCheck::Run(dir, problems);
    // Removed before the assertions, because a failing ASSERT would leave the test early and keep
    // the folder.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].message, "is not a JSON object of texts");
    EXPECT_EQ(problems[1].message, "is not a JSON object of texts");
}

}  // namespace
