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

struct State {
    std::unique_ptr<NativeHost> host;
    std::vector<HostBridge::Sent> sent;
    std::deque<Message> queue;
    HostBridge::Receiver receiver;
    BridgeSystem system;
};
State& S() {
    static State s;
    return s;
}
// Systems go with a test reset, so the bridge puts itself back whenever it is used.
void Install() { World::AddSystem(&S().system); }
}  // namespace

void HostBridge::SetHost(std::unique_ptr<NativeHost> host) {
    S().host = std::move(host);
    Install();
}

NativeHost* HostBridge::Host() { return S().host.get(); }

void HostBridge::Call(const std::string& method, const std::string& argument) {
    Install();
    S().sent.push_back({method, argument});
    if (S().host) S().host->Call(method, argument);
}

std::vector<HostBridge::Sent> HostBridge::TakeSent() {
    std::vector<Sent> out;
    out.swap(S().sent);
    return out;
}

const std::vector<HostBridge::Sent>& HostBridge::SentSoFar() { return S().sent; }

bool HostBridge::Post(const std::string& name, const std::string& argument) {
    Install();
    State& s = S();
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
    State& s = S();
    size_t n = s.queue.size();
    for (size_t i = 0; i < n && !s.queue.empty(); ++i) {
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

size_t HostBridge::Queued() { return S().queue.size(); }

void HostBridge::SetReceiver(Receiver r) {
    S().receiver = std::move(r);
    Install();
}

void HostBridge::Reset() {
    State& s = S();
    s.host.reset();
    s.sent.clear();
    s.queue.clear();
    s.receiver = nullptr;
}

}  // namespace engine
