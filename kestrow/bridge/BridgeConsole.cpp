// The console's way to speak as the native host and to read what the game sent it.
#include "engine/bridge/HostBridge.h"
#include "engine/console/Console.h"
#include "kestrow/bridge/ClientIdeMessage.h"

namespace {
using Json = engine::Console::Json;

const bool kBridgeConsoleRegistered = [] {
    // "message": {"name": ..., "arg": ...} or the name alone as a string.
    engine::Console::Register("host", [](const Json& args) {
        auto it = args.find("message");
        if (it == args.end()) throw engine::ConsoleError("host needs \"message\"");
        std::string name, arg;
        if (it->is_string()) {
            name = it->get<std::string>();
        } else if (it->is_object() && it->contains("name") && (*it)["name"].is_string()) {
            name = (*it)["name"].get<std::string>();
            if (it->contains("arg")) {
                const Json& a = (*it)["arg"];
                arg = a.is_string() ? a.get<std::string>() : a.dump();
            }
        } else {
            throw engine::ConsoleError("host: \"message\" is a name or {\"name\", \"arg\"}");
        }
        ClientIdeMessage::Ensure();
        bool queued = engine::HostBridge::Post(name, arg);
        // Delivered in the next frame's host-message phase, as from a real host.
        return Json{{"queued", queued}};
    });
    engine::Console::Register("host_sent", [](const Json&) {
        Json list = Json::array();
        for (const auto& s : engine::HostBridge::TakeSent())
            list.push_back({{"name", s.method}, {"arg", s.argument}});
        return Json{{"messages", list}};
    });
    return true;
}();
}  // namespace
