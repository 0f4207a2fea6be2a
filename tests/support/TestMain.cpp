#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Expected errors would clutter the output; tests read the captured lines instead.
    engine::Log::SetEcho(std::getenv("KESTROW_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
