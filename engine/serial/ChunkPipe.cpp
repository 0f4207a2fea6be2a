/*
 * Moves bytes from a caller to a sink on one worker thread, using a fixed set of buffers that pass
 * between a free list and a queue under one mutex. Push fills a free buffer and queues it; Run
 * takes buffers from the front, calls the sink and gives them back. The copy and the sink call
 * happen outside the lock. Queued pieces are written out only after Finish, since destruction
 * drops them.
 */
#include "engine/serial/ChunkPipe.h"

#include <cstring>

namespace engine::nrbf {

ChunkPipe::ChunkPipe(Sink sink, size_t chunk, size_t depth) : sink_(std::move(sink)), chunk_(chunk) {
    if (depth == 0) depth = 1;
    for (size_t i = 0; i < depth; ++i) free_.push_back({std::unique_ptr<char[]>(new char[chunk]), 0});
    thread_ = std::thread([this] { Run(); });
}

ChunkPipe::~ChunkPipe() { Stop(false); }

void ChunkPipe::Stop(bool drain) {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        if (!drain) drop_ = true;
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool ChunkPipe::Push(std::string_view bytes) {
    // A piece longer than a chunk (one huge text) goes as several.
    while (bytes.size() > chunk_) {
        // With a chunk of 4, ten bytes go as 4, 4 and 2; earlier parts may be written already when
        // this returns false.
        if (!Push(bytes.substr(0, chunk_))) return false;
        bytes.remove_prefix(chunk_);
    }
    Piece piece;
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return failed_ || !free_.empty(); });
        if (failed_) return false;
        piece = std::move(free_.back());
        free_.pop_back();
    }
    std::memcpy(piece.data.get(), bytes.data(), bytes.size());
    piece.size = bytes.size();
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(piece));
    }
    ready_.notify_one();
    return true;
}

bool ChunkPipe::Finish() {
    Stop(true);
    std::lock_guard lock(mutex_);
    return !failed_;
}

void ChunkPipe::Run() {
    for (;;) {
        Piece piece;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !queued_.empty() || closing_; });
            // Closing alone does not end a drain: the queue empties first, while drop_ or a failed
            // sink ends the loop with pieces still queued.
            if (drop_ || failed_ || queued_.empty()) return;
            piece = std::move(queued_.front());
            queued_.pop_front();
        }
        bool ok = sink_(std::string_view(piece.data.get(), piece.size));
        {
            std::lock_guard lock(mutex_);
            if (!ok) failed_ = true;
            free_.push_back(std::move(piece));
        }
        freed_.notify_one();
        if (!ok) {
            freed_.notify_all();
            return;
        }
    }
}

}  // namespace engine::nrbf
