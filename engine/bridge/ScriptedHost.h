#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/bridge/NativeHost.h"

namespace engine {

// The headless host: it answers nothing unless told to. A test sets a reply for a method
// (posted as a message when the method is called) or posts messages itself through HostBridge.
class ScriptedHost : public NativeHost {
public:
    void Call(const std::string& method, const std::string& argument) override;
    // When `method` is called, post `message` with `argument` (the call's own argument when
    // `argument` is "*").
    void Reply(const std::string& method, const std::string& message, const std::string& argument = "*");
    void ClearReplies() { replies_.clear(); }
    const std::vector<std::pair<std::string, std::string>>& Calls() const { return calls_; }

private:
    std::map<std::string, std::pair<std::string, std::string>> replies_;
    std::vector<std::pair<std::string, std::string>> calls_;
};

}  // namespace engine
