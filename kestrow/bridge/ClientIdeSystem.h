/*
 * Gives game code its commands to the native host and defines the four callback shapes an answer
 * can take. Control sends a command, optionally with a video result, while the Request functions
 * ask for settings, text or paths. All of them end in the private Send, and the answers come back
 * later, or even during the call, through ClientIdeMessage.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kestrow/bridge/ClientIde.h"

// Sends commands to the native host. Every command is one host call: method = command name,
// one string argument ("" when there is none). Result handlers wait in ClientIdeMessage.
class ClientIdeSystem {
public:
    using VideoHandler = std::function<void(bool)>;
    using ChannelHandler = std::function<void(const ChannelObj&)>;
    using TextHandler = std::function<void(const std::string&)>;
    using PathsHandler = std::function<void(const std::vector<std::string>&)>;

    // The core senders.
    static void IS_GAME_CLIENT(const std::string& name, const std::string& parameter, VideoHandler callback);
    // Several requests may wait at once; they are answered oldest first.
    static void IS_GAME_CLIENT_CHANNEL(const std::string& name, const std::string& parameter,
                                       ChannelHandler callback);
    // One callback waits at a time, and a newer request replaces it.
    static void Is_GAME_RPK_YSVAL(const std::string& name, TextHandler callback);
    // Also a single slot; a malformed list leaves the callback waiting.
    static void IS_GAME_AB_PATH(const std::string& name, const std::string& parameter, PathsHandler callback);

    static void Control(const std::string& name);
    static void Control(const std::string& name, const std::string& parameter);
    static void Control(const std::string& name, int index);
    // The callback is kept only when the name is a video command.
    static void Control(const std::string& name, const std::string& parameter, VideoHandler callback);
    // "Test" + name when `test`.
    static void Control(const std::string& name, const std::string& parameter, bool test,
                        VideoHandler callback);
    static void ControlTest(const std::string& name, bool test);
    static void RequestChannel(const std::string& name, ChannelHandler callback,
                               const std::string& parameter = "");
    static void RequestText(const std::string& name, TextHandler callback);
    static void RequestPaths(const std::string& name, PathsHandler callback);

private:
    // `colour` affects the log line only and is not sent.
    static void Send(const std::string& name, const std::string& parameter, const char* colour);
};
