/*
 * Carries string messages between the game and the host application, with all state in one
 * function-local static. A call is recorded and handed straight to the host, while an incoming
 * message passes the checks in Post, waits in the queue and reaches the receiver when the system's
 * host-message hook runs Drain. SetHost, Call, Post and SetReceiver each install that system
 * again, so using one of them is enough to get the queue drained.
 */
#include "engine/bridge/HostBridge.h"

#include <deque>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
struct Message {
    std::string name, argument;
};

class BridgeSystem : public System {
public:
    void OnHostMessages() override { HostBridge::Drain(); }
};

struct HostBridgeState {
    std::unique_ptr<NativeHost> host;
    std::vector<HostBridge::Sent> sent;
    std::deque<Message> queue;
    HostBridge::Receiver receiver;
    BridgeSystem system;
};
HostBridgeState& HostBridgeS() {
    static HostBridgeState s;
    return s;
}
// Systems go with a test reset, so the bridge puts itself back whenever it is used.
void HostBridgeInstall() { World::AddSystem(&HostBridgeS().system); }
}  // namespace

void HostBridge::SetHost(std::unique_ptr<NativeHost> host) {
    HostBridgeS().host = std::move(host);
    HostBridgeInstall();
}

NativeHost* HostBridge::Host() { return HostBridgeS().host.get(); }

void HostBridge::Call(const std::string& method, const std::string& argument) {
    HostBridgeInstall();
    // Recorded before the host runs, so if the host makes further bridge calls from inside its own
    // Call, the record keeps them in the order they began.
    HostBridgeS().sent.push_back({method, argument});
    if (HostBridgeS().host) HostBridgeS().host->Call(method, argument);
}

std::vector<HostBridge::Sent> HostBridge::TakeSent() {
    std::vector<Sent> out;
    out.swap(HostBridgeS().sent);
    return out;
}

const std::vector<HostBridge::Sent>& HostBridge::SentSoFar() { return HostBridgeS().sent; }

bool HostBridge::Post(const std::string& name, const std::string& argument) {
    HostBridgeInstall();
    HostBridgeState& s = HostBridgeS();
    // The limits are inclusive: a 64-byte name passes, a 65-byte one is dropped. Logging only the
    // size keeps an oversized name out of the log.
    if (name.empty() || name.size() > kMaxNameBytes) {
        Log::Warning("Host message ignored: bad name of " + std::to_string(name.size()) + " bytes");
        return false;
    }
    if (argument.size() > kMaxArgumentBytes) {
        Log::Warning("Host message ignored: " + name + " carries " + std::to_string(argument.size()) +
                     " bytes");
        return false;
    }
    if (s.queue.size() >= kMaxQueued) {
        Log::Warning("Host message ignored: the queue is full, dropping " + name);
        return false;
    }
    s.queue.push_back({name, argument});
    return true;
}

void HostBridge::Drain() {
    HostBridgeState& s = HostBridgeS();
    // The count is fixed up front, so a receiver that posts while handling a message can't keep
    // this loop running: with 3 queued and 1 posted meanwhile, 3 are delivered and 1 waits. The
    // empty check covers a receiver that calls Reset or Drain and shortens the queue mid-loop.
    size_t n = s.queue.size();
    for (size_t i = 0; i < n && !s.queue.empty(); ++i) {
        // Taken off the queue before delivery, so neither a nested Drain nor a throwing receiver
        // leads to a second delivery.
        Message m = std::move(s.queue.front());
        s.queue.pop_front();
        if (s.receiver) {
            // A message that breaks its handler is still only a message: log it and go on.
            try {
                s.receiver(m.name, m.argument);
            } catch (const std::exception& e) {
                Log::Warning("Host message " + m.name + " failed: " + e.what());
            }
        } else
            Log::Warning("Host message ignored: no receiver for " + m.name);
    }
}

size_t HostBridge::Queued() { return HostBridgeS().queue.size(); }

void HostBridge::SetReceiver(Receiver r) {
    HostBridgeS().receiver = std::move(r);
    HostBridgeInstall();
}

void HostBridge::Reset() {
    HostBridgeState& s = HostBridgeS();
    s.host.reset();
    s.sent.clear();
    s.queue.clear();
    s.receiver = nullptr;
}

}  // namespace engine
