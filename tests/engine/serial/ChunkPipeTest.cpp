/*
 * Pushes text through a pipe into a callback sink and checks order, chunk size, failure reporting
 * and destruction without Finish.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/serial/ChunkPipe.h"

using engine::nrbf::ChunkPipe;

TEST(ChunkPipe, PiecesArriveInOrderAndLongOnesAreSplit) {
    std::string got, sent;
    size_t largest = 0;
    {
        ChunkPipe pipe(
            [&](std::string_view b) {
                got += b;
                largest = std::max(largest, b.size());
                return true;
            },
            16, 2);
        // Lengths run from 0 to 39, so empty pieces occur, and a 39-byte one has to reach the sink
        // in at least three parts of at most 16 bytes.
        for (int i = 0; i < 200; ++i) {
            std::string piece(size_t(i % 40), char('a' + i % 26));
            sent += piece;
            ASSERT_TRUE(pipe.Push(piece));
        }
        EXPECT_TRUE(pipe.Finish());
    }
    EXPECT_EQ(got, sent);
    EXPECT_LE(largest, 16u);
}

TEST(ChunkPipe, AFailedSinkStopsThePipeAndIsReported) {
    std::atomic<int> calls = 0;
    ChunkPipe pipe([&](std::string_view) { return ++calls < 3; }, 8, 2);
    bool refused = false;
    // Push may still accept pieces before the sink's third call has failed, so the loop allows up
    // to 100 tries for the refusal to show.
    for (int i = 0; i < 100 && !refused; ++i) refused = !pipe.Push("12345678");
    EXPECT_TRUE(refused);
    EXPECT_FALSE(pipe.Finish());
    EXPECT_EQ(calls.load(), 3);
}

TEST(ChunkPipe, DroppingAnUnfinishedPipeDoesNotHang) {
    std::atomic<int> calls = 0;
    {
        ChunkPipe pipe([&](std::string_view) { return ++calls, true; }, 4, 3);
        for (int i = 0; i < 3; ++i) pipe.Push("abcd");
    }
    EXPECT_LE(calls.load(), 3);
}
