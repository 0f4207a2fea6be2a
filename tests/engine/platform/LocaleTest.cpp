/*
 * Checks that the SDL locale query follows the process environment and that the headless platform
 * prefers no locale.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlLocale.h"

namespace {

TEST(PlatformLocale, SdlReportsTheDesktopLanguageAndTheHeadlessPlatformNone) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[4];
    // An unset variable stays nullopt, distinct from one set to an empty value, so it can be unset
    // again.
    for (int i = 0; i < 4; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "zh_TW.UTF-8", 1);
    std::vector<std::string> got = engine::SdlPreferredLocales();
    // Restored before the assertions, since a failing ASSERT returns at once and would leave later
    // tests a changed environment.
    for (int i = 0; i < 4; ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "zh_TW");
    EXPECT_TRUE(engine::Platform::CreateHeadless()->PreferredLocales().empty());
}

}  // namespace
