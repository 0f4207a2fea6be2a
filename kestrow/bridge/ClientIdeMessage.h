#pragma once
#include <deque>
#include <string>

#include "engine/scene/Component.h"
#include "kestrow/bridge/ClientIdeSystem.h"

namespace engine {
class TypeBuilder;
}

// The receiver of the native host's messages. One lives for the whole process, on an object
// kept across scene loads. Every message is outside input: an unknown, malformed or unexpected
// one is logged and ignored, and only a success answer to a waiting video request grants.
class ClientIdeMessage : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    ~ClientIdeMessage() override;

    static ClientIdeMessage* Instance();
    // The process' receiver, made on first need.
    static ClientIdeMessage* Ensure();

    // One message as the host delivers it.
    static void Receive(const std::string& name, const std::string& argument);

    // The last channel settings received (the defaults before any).
    static ChannelObj Settings();

    // Pending handlers (the sender stores them before it calls the host).
    static void SetVideoHandler(ClientIdeSystem::VideoHandler h);
    static void QueueChannelHandler(ClientIdeSystem::ChannelHandler h);
    static void SetTextHandler(ClientIdeSystem::TextHandler h);
    static void SetPathsHandler(ClientIdeSystem::PathsHandler h);
    static bool VideoPending();
    static size_t ChannelRequestsPending();

    // Forgets every handler and the channel settings (tests).
    static void ResetState();

    // The handlers of each message, public so tests can name them.
    static void callMsg(const std::string& info);
    static void callFail(const std::string& info);
    static void callChannel(const std::string& info);
    static void callYSVal(const std::string& text);
    static void callAbPath(const std::string& paths);
};
