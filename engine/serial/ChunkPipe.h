#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::nrbf {

// Hands pieces of a stream to a sink on a thread of its own, so a slow sink (a file and its
// writeback) works while the next piece is made. At most `depth` pieces of up to `chunk` bytes
// wait at once, so memory stays small. The sink sees the pieces in order, on the pipe's thread;
// once it returns false the pipe takes no more.
class ChunkPipe {
public:
    using Sink = std::function<bool(std::string_view)>;

    ChunkPipe(Sink sink, size_t chunk, size_t depth = 4);
    // Drops what has not been written and waits for the thread.
    ~ChunkPipe();
    ChunkPipe(const ChunkPipe&) = delete;
    ChunkPipe& operator=(const ChunkPipe&) = delete;

    // Copies `bytes` into free pieces, waiting for them; false once the sink has failed.
    bool Push(std::string_view bytes);
    // Waits until every piece is written and the thread is done; false when the sink failed.
    bool Finish();

private:
    struct Piece {
        std::unique_ptr<char[]> data;
        size_t size = 0;
    };
    void Run();
    void Stop(bool drain);

    Sink sink_;
    size_t chunk_;
    std::mutex mutex_;
    std::condition_variable ready_;  // a piece is queued, or the pipe closes
    std::condition_variable freed_;  // a piece is free again, or the sink failed
    std::vector<Piece> free_;
    std::deque<Piece> queued_;
    bool closing_ = false;
    bool drop_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace engine::nrbf
