/*
 * Checks the pure functions that choose between Chinese and English, without a world or a manager.
 * FromLocale turns one locale name into a language, DeviceLanguage finds which locale name counts,
 * and Choose weighs the command line and the stored setting against that device language.
 */
#include <gtest/gtest.h>

#include "kestrow/lang/LanguageManager.h"

namespace {

// The language part must be exactly "zh" in either case, ended by "_", "-", "@" or the end of the
// string; "zha" shows that a plain prefix test is not enough. Long names that start with "Chinese"
// count too.
TEST(LanguageChoice, EveryChineseLocaleIsChineseAndEveryOtherIsEnglish) {
    struct Case {
        const char* locale;
        Language expected;
    };
    for (Case c : {Case{"zh", Language::Chinese},
                   {"zh_CN", Language::Chinese},
                   {"zh_CN.UTF-8", Language::Chinese},
                   {"zh_TW.Big5", Language::Chinese},
                   {"zh-Hant-HK", Language::Chinese},
                   {"zh-Hans", Language::Chinese},
                   {"ZH_sg", Language::Chinese},
                   {"zh@pinyin", Language::Chinese},
                   {"Chinese (Traditional)_Taiwan.950", Language::Chinese},
                   {"en_US.UTF-8", Language::English},
                   {"ja_JP", Language::English},
                   {"zu_ZA", Language::English},  // Zulu, not Chinese
                   {"zha", Language::English},    // Zhuang
                   {"C", Language::English},
                   {"POSIX", Language::English},
                   {"", Language::English}})
        EXPECT_EQ(LanguageManager::FromLocale(c.locale), c.expected) << c.locale;
}

TEST(LanguageChoice, TheDeviceIsThePlatformsFirstLocaleThenLcAllLcMessagesLang) {
    using L = Language;
    // The platform's list wins, and only its first entry counts.
    EXPECT_EQ(LanguageManager::DeviceLanguage({"zh_TW", "en_US"}, "en_US", nullptr, "en_US"), L::Chinese);
    // The Chinese second entry and the Chinese LANG are both passed over, because the first entry
    // already decides.
    EXPECT_EQ(LanguageManager::DeviceLanguage({"en_GB", "zh_CN"}, nullptr, nullptr, "zh_CN"), L::English);
    // Without one, the variables in the order the C library reads them.
    EXPECT_EQ(LanguageManager::DeviceLanguage({}, "zh_CN.UTF-8", "en_US", "en_US"), L::Chinese);
    // An empty variable counts as unset, so the search moves on to LC_MESSAGES.
    EXPECT_EQ(LanguageManager::DeviceLanguage({}, "", "zh_HK", "en_US"), L::Chinese);
    // An empty first entry is treated like an empty list.
    EXPECT_EQ(LanguageManager::DeviceLanguage({""}, nullptr, nullptr, "zh_SG"), L::Chinese);
    // "C" is a value that is set, so it ends the search with English and LANG is not read.
    EXPECT_EQ(LanguageManager::DeviceLanguage({}, "C", nullptr, "zh_CN"), L::English);
    // Null stands for an unset variable, and with nothing set at all the answer is English.
    EXPECT_EQ(LanguageManager::DeviceLanguage({}, nullptr, nullptr, nullptr), L::English);
}

TEST(LanguageChoice, TheCommandLineBeatsTheSettingWhichBeatsTheDevice) {
    using L = Language;
    // The arguments are the command line, the setting and the device. An empty string means not
    // given and passes the choice on to the next.
    EXPECT_EQ(LanguageManager::Choose("en", "zh", L::Chinese), L::English);
    EXPECT_EQ(LanguageManager::Choose("", "zh", L::English), L::Chinese);
    EXPECT_EQ(LanguageManager::Choose("", "en", L::Chinese), L::English);
    EXPECT_EQ(LanguageManager::Choose("", "", L::Chinese), L::Chinese);
    // Values that are no language code are ignored.
    EXPECT_EQ(LanguageManager::Choose("fr", "Chinese", L::Chinese), L::Chinese);
    // Codes are matched without regard to case, but they must be codes: "Chinese" is accepted as a
    // locale name and yet ignored as a setting above.
    EXPECT_EQ(LanguageManager::Choose("ZH", "", L::English), L::English);
}

}  // namespace
