#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/DotNetDictionary.h"
#include "kestrow/save/SaveTool.h"

namespace Kestrow {

// Files whose size is known up front and files that report none (a growing file reads the same
// way) come back whole.
TEST(SaveReadPath, ReadSaveBytesReadsWholeFilesOfAnyReportedSize) {
    std::string path = testing::TempDir() + "read_path.bin";
    for (size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{100001}}) {
        std::string want(size, '\0');
        for (size_t i = 0; i < size; ++i) want[i] = static_cast<char>(i * 7);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(want.data(), 1, want.size(), f);
        std::fclose(f);
        std::string got = "old";
        EXPECT_EQ(SaveTool::ReadSaveBytes(path, got), "");
        EXPECT_EQ(got, want) << size;
    }
    std::remove(path.c_str());
    std::string status;
    EXPECT_EQ(SaveTool::ReadSaveBytes("/proc/self/status", status), "");  // reports size 0
    EXPECT_NE(status.find("VmRSS"), std::string::npos);
}

// Room made up front changes neither the saved bucket count nor the order or the lookups.
TEST(SaveReadPath, ReservedEntriesKeepHashSizeVersionAndOrder) {
    engine::DotNetDictionary<std::string, int> plain, reserved;
    reserved.InitHashSize(23);
    plain.InitHashSize(23);
    reserved.ReserveEntries(1000);
    for (int i = 0; i < 1000; ++i) {
        plain.Add("k" + std::to_string(i * 37 % 1000), i);
        reserved.Add("k" + std::to_string(i * 37 % 1000), i);
    }
    EXPECT_EQ(reserved.HashSize(), plain.HashSize());
    EXPECT_EQ(reserved.Version(), plain.Version());
    auto a = plain.begin();
    for (auto& [k, v] : reserved) {
        ASSERT_NE(a, plain.end());
        EXPECT_EQ(k, a->first);
        EXPECT_EQ(v, a->second);
        ++a;
    }
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(reserved.Contains("k" + std::to_string(i)));
}

}  // namespace Kestrow
