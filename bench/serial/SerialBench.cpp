// Save files at scale: a game with 100,000 dropped items and 10,000 chests, written and read
// by our code and by Mono's BinaryFormatter (the interop peer) on the same objects, and our
// file write against writing and flushing the same bytes raw. Prints the figures and ratios.
//
//   bench_serial [ITEMS] [CHESTS] [MONO_RUNS]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BestTime.h"
#include "engine/core/Files.h"
#include "engine/serial/NrbfReader.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveTool.h"
#include "tests/interop/MonoPeer.h"

using namespace Kestrow;
using kestrow_bench::Clock;

namespace {

using kestrow_bench::Best;
using kestrow_bench::Ms;

// The same game the peer's "bench" command builds.
std::unique_ptr<PlayerData> BigGame(int items, int chests) {
    // Everything in the game follows from the two counts, and the save time is a constant instead
    // of the clock. The output must be repeatable because it is later compared byte for byte with
    // the peer's file.
    auto d = std::make_unique<PlayerData>("bench");
    d->last_save = {638515514011234567, SaveDateTime::Kind::Local};
    d->GetPlayerCharacter(0);
    static const std::string ids[] = {"wood", "stone", "berry", "fiber", "flint", "meat", "fish", "clay"};
    static const std::string scenes[] = {"Game", "Cave", "Island"};
    // Each field cycles at its own length. Item 25 is stone in Cave at (12.5, 1, -6.25), with 6
    // and 4 as its two numbers, named drop25.
    for (int i = 0; i < items; ++i)
        d->AddDroppedItem(ids[i % 8], scenes[i % 3], Vector3Data(i * 0.5f, 1, -i * 0.25f), 1 + i % 20,
                          float(i % 7), "drop" + std::to_string(i));
    for (int n = 0; n < chests; ++n) {
        InventoryData* inv = d->GetInventory(InventoryType::Storage, "chest" + std::to_string(n));
        inv->size = 20;
        // Five entries per chest, starting one id further along for each chest: chest 6 holds
        // fish, clay, wood, stone and berry, with 1 to 5 of them.
        for (int s = 0; s < 5; ++s) inv->AddItemAt(ids[(n + s) % 8], s, s + 1, 0, "");
    }
    return d;
}

// Opens, writes, optionally fsyncs, closes: the raw floor for a file of these bytes.
void RawWrite(const std::string& path, std::string_view bytes, bool sync) {
    // Truncating makes each run start from an empty file, so repeated runs on one path do equal
    // work.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::exit(1);
    size_t off = 0;
    // write may accept only part of the data, so the loop goes on from off until all bytes are
    // taken. An error ends the program, so that a failed write is never reported as a fast one.
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n <= 0) std::exit(1);
        off += size_t(n);
    }
    // Falls inside the caller's timing, so the sync figures include the wait for the disk.
    if (sync) ::fsync(fd);
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    int chests = argc > 2 ? std::atoi(argv[2]) : 10000;
    int mono_runs = argc > 3 ? std::atoi(argv[3]) : 2;
    const int runs = 10;
    std::string dir = interop::Dir();

    auto game = BigGame(items, chests);
    // An owned copy that serves as input for the read tests, as payload for the raw writes and as
    // reference for both file comparisons.
    std::string bytes(SaveFormat::Write(*game));
    std::printf("save: %d dropped items, %d chests, %zu bytes\n", items, chests, bytes.size());

    double write_ms =
        Best(std::getenv("KESTROW_BENCH_WRITE_ONLY") ? 100 : runs, [&] { SaveFormat::Write(*game); });
    // The variable only has to be set, whatever its value. This mode times serialization over 100
    // runs and leaves before any file is written.
    if (std::getenv("KESTROW_BENCH_WRITE_ONLY")) {
        std::printf("write %.2f ms\n", write_ms);
        return 0;
    }
    std::string error;
    double read_ms = Best(runs, [&] {
        if (!SaveFormat::Read(bytes, error)) std::exit(1);
    });
    // Times the stream reader alone, up to the object graph, with a new graph for each run. The
    // full read above also has to yield the game, so the difference is the cost of that part.
    double parse_ms = Best(std::getenv("KESTROW_BENCH_PARSE_ONLY") ? 50 : runs, [&] {
        engine::nrbf::Graph g;
        engine::nrbf::Error e;
        if (!engine::nrbf::Reader::Read(bytes, SaveFormat::Schema(), g, e)) std::exit(1);
    });
    if (std::getenv("KESTROW_BENCH_PARSE_ONLY")) {
        std::printf("stream %.2f ms\n", parse_ms);
        return 0;
    }
    std::string ours_path = dir + "/bench_ours.kestrow", raw_path = dir + "/bench_raw.kestrow";
    // Ours: serialize and write the file, closed without and with a flush to disk.
    double ours_close = Best(runs, [&] { RawWrite(ours_path, SaveFormat::Write(*game), false); });
    // Writes bytes that are already serialized, whereas ours serializes on each run, so the ratio
    // shows serializing and writing against writing alone.
    double raw_close = Best(runs, [&] { RawWrite(raw_path, bytes, false); });
    double ours_sync = Best(runs, [&] { RawWrite(ours_path, SaveFormat::Write(*game), true); });
    double raw_sync = Best(runs, [&] { RawWrite(raw_path, bytes, true); });
    // Serializes the whole save in memory first, unlike the slot save below, which streams it.
    double ours_atomic = Best(runs, [&] { engine::files::WriteAtomic(ours_path, SaveFormat::Write(*game)); });
    // The game's save path: streamed into a temporary file with early writeback, flushed, renamed.
    SaveTool::SetFolder(dir);
    double ours_slot = Best(runs, [&] {
        if (!SaveTool::SaveFile("bench_slot.kestrow", *game)) std::exit(1);
    });
    // Checks that the streamed path gives the same bytes as the in-memory one. Otherwise the
    // timings would compare different work, so a mismatch fails the run.
    if (interop::Slurp(dir + "/bench_slot.kestrow") != bytes) {
        std::printf("the streamed save differs\n");
        return 1;
    }
    std::printf("ours: write %.2f ms, read %.2f ms (of which the stream %.2f ms)\n", write_ms, read_ms,
                parse_ms);
    std::printf(
        "file: ours write+close %.2f ms vs raw %.2f ms = %.2fx; ours write+fsync %.2f ms vs raw %.2f ms = "
        "%.2fx; "
        "ours temp+fsync+rename %.2f ms\n",
        ours_close, raw_close, ours_close / raw_close, ours_sync, raw_sync, ours_sync / raw_sync,
        ours_atomic);
    std::printf("slot save (streamed, temp+fsync+rename) %.2f ms = %.2fx raw write+fsync\n", ours_slot,
                ours_slot / raw_sync);

    if (mono_runs <= 0) return 0;
    std::string built = interop::BuildPeer();
    // A non-empty string is the reason why the peer could not be built. That counts as a skip with
    // status 0, while a peer that starts and fails returns 1.
    if (!built.empty()) {
        std::printf("mono: skipped (%s)\n", built.c_str());
        return 0;
    }
    std::string mono_out = dir + "/bench_mono.kestrow", mono_log = dir + "/bench_mono.txt";
    // The peer gets the same two counts, so that it builds a game of equal size.
    if (interop::RunPeer(
            {"bench", std::to_string(items), std::to_string(chests), mono_out, std::to_string(mono_runs)},
            mono_log) != 0) {
        std::printf("mono: failed\n");
        return 1;
    }
    double mono_write = 0, mono_read = 0;
    long mono_bytes = 0;
    // The labels and their order must match the peer's log line, because sscanf stops at the first
    // mismatch and leaves the remaining values at zero.
    std::sscanf(interop::Slurp(mono_log).c_str(), "mono_write_ms %lf mono_read_ms %lf bytes %ld", &mono_write,
                &mono_read, &mono_bytes);
    // A difference here is printed but does not change the exit status.
    bool same = interop::Slurp(mono_out) == bytes;
    std::printf("mono: write %.1f ms, read %.1f ms, %ld bytes; same bytes as ours: %s\n", mono_write,
                mono_read, mono_bytes, same ? "yes" : "no");
    // The mono ratios divide their time by ours, so 300 ms against 100 ms prints 3.0x, and larger
    // is better. The file ratios divide ours by raw, so there smaller is better.
    std::printf(
        "ratios: write %.1fx faster than mono, read %.1fx faster than mono, "
        "write+close %.2fx raw, write+fsync %.2fx raw, slot save %.2fx raw write+fsync\n",
        mono_write / write_ms, mono_read / read_ms, ours_close / raw_close, ours_sync / raw_sync,
        ours_slot / raw_sync);
    return 0;
}
