#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/NativeHost.h"

namespace engine {

// Both directions of the native host's string protocol. Calls go out at once; messages that
// come back wait in a queue drained on the main loop (the "host messages" phase of a frame),
// so a host thread or an event queue never reaches game code directly.
class HostBridge {
public:
    struct Sent {
        std::string method, argument;
    };
    // One message as delivered to the receiver.
    using Receiver = std::function<void(const std::string& name, const std::string& argument)>;

    // Messages past these sizes are outside input gone wrong: dropped with a log line.
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxArgumentBytes = 64 * 1024;
    static constexpr size_t kMaxQueued = 256;

    // The host in use; null drops every call (still recorded).
    static void SetHost(std::unique_ptr<NativeHost> host);
    static NativeHost* Host();

    static void Call(const std::string& method, const std::string& argument);
    // Everything called since the last TakeSent, oldest first.
    static std::vector<Sent> TakeSent();
    static const std::vector<Sent>& SentSoFar();

    // Queues a message from the host; false when it was dropped.
    static bool Post(const std::string& name, const std::string& argument);
    // Delivers the queued messages in order; messages posted meanwhile wait for the next drain.
    static void Drain();
    static size_t Queued();

    // The game's receiver; unset drops messages with a log line.
    static void SetReceiver(Receiver r);

    // Forgets the host, the queue, the record and the receiver.
    static void Reset();
};

}  // namespace engine
