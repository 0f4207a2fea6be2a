/*
 * Records each call and, if a reply is set for that method, posts it before Call returns, so an
 * accepted reply is already queued by then.
 */
#include "engine/bridge/ScriptedHost.h"

#include "engine/bridge/HostBridge.h"

namespace engine {

void ScriptedHost::Call(const std::string& method, const std::string& argument) {
    calls_.emplace_back(method, argument);
    auto it = replies_.find(method);
    if (it == replies_.end()) return;
    HostBridge::Post(it->second.first, it->second.second == "*" ? argument : it->second.second);
}

void ScriptedHost::Reply(const std::string& method, const std::string& message, const std::string& argument) {
    // A second reply for the same method replaces the first.
    replies_[method] = {message, argument};
}

}  // namespace engine
