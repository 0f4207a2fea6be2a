#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"

namespace Kestrow {

// Each test saves into a fresh folder of its own, named by process and test, with settings and
// log cleared and no game loaded; the folder goes again unless the test failed.
class SaveFolderTest : public testing::Test {
protected:
    explicit SaveFolderTest(const char* folder) : folder_(folder) {}

    void SetUp() override {
        // By process too: the kill campaign runs by hand beside the suite.
        dir_ = std::filesystem::path(KESTROW_BINARY_DIR) / folder_ / std::to_string(::getpid()) /
               testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SaveTool::SetFolder(dir_.string());
        engine::Settings::Open("");
        engine::Settings::DeleteAll();
        engine::Log::Clear();
        PlayerData::Unload();
    }
    void TearDown() override {
        PlayerData::Unload();
        if (!HasFailure()) std::filesystem::remove_all(dir_.parent_path());
    }

    std::string File(const std::string& name) { return (dir_ / name).string(); }

    std::filesystem::path dir_;

private:
    const char* folder_;
};

}  // namespace Kestrow
