/*
 * Turns game requests into host calls made of a command name and one string. The Control and
 * Request functions lead either straight to Send or through one of the four core senders, which
 * first leave the result handler with ClientIdeMessage. Send then makes sure a receiver exists,
 * logs the command and calls the host. That order matters because the host may answer before its
 * call returns.
 */
#include "kestrow/bridge/ClientIdeSystem.h"

#include "engine/bridge/HostBridge.h"
#include "engine/core/Log.h"
#include "kestrow/bridge/ClientIdeMessage.h"

namespace {
// These colours only mark up the log line: kPlain for commands and videos, kRequest for requests
// answered with settings, text or paths.
constexpr const char* kPlain = "#005aff";
constexpr const char* kRequest = "#fbff00";

bool IsVideo(const std::string& name) { return name == ClientIde::Video || name == ClientIde::TestVideo; }
}  // namespace

void ClientIdeSystem::Send(const std::string& name, const std::string& parameter, const char* colour) {
    // The receiver must exist before the call, or an immediate answer would have nowhere to go.
    ClientIdeMessage::Ensure();
    engine::Log::Info(std::string("<color=") + colour + "> ============== Cell: " + name +
                      " , parame: " + parameter + " ============ </color>");
    engine::HostBridge::Call(name, parameter);
}

// The callback is kept only for the two video names and is discarded for any other command, so
// ordinary commands never disturb a waiting video. For a video name it replaces the waiting
// handler, even when it is empty.
void ClientIdeSystem::IS_GAME_CLIENT(const std::string& name, const std::string& parameter,
                                     VideoHandler callback) {
    // Stored before the call: a host that answers at once must find the handler.
    if (IsVideo(name)) ClientIdeMessage::SetVideoHandler(std::move(callback));
    Send(name, parameter, kPlain);
}

void ClientIdeSystem::IS_GAME_CLIENT_CHANNEL(const std::string& name, const std::string& parameter,
                                             ChannelHandler callback) {
    // An empty callback is not queued, though the host is still asked.
    ClientIdeMessage::QueueChannelHandler(std::move(callback));
    Send(name, parameter, kRequest);
}

void ClientIdeSystem::Is_GAME_RPK_YSVAL(const std::string& name, TextHandler callback) {
    ClientIdeMessage::SetTextHandler(std::move(callback));
    Send(name, "", kRequest);
}

void ClientIdeSystem::IS_GAME_AB_PATH(const std::string& name, const std::string& parameter,
                                      PathsHandler callback) {
    ClientIdeMessage::SetPathsHandler(std::move(callback));
    Send(name, parameter, kRequest);
}

void ClientIdeSystem::Control(const std::string& name) { Send(name, "", kPlain); }
void ClientIdeSystem::Control(const std::string& name, const std::string& parameter) {
    Send(name, parameter, kPlain);
}
void ClientIdeSystem::Control(const std::string& name, int index) {
    // The host takes text only, so index 3 is sent as "3".
    Send(name, std::to_string(index), kPlain);
}
void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, VideoHandler callback) {
    IS_GAME_CLIENT(name, parameter, std::move(callback));
}
void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, bool test,
                              VideoHandler callback) {
    // The prefix is added before the video check, so the callback is kept only if the resulting
    // name is one IsVideo accepts.
    IS_GAME_CLIENT(test ? "Test" + name : name, parameter, std::move(callback));
}
void ClientIdeSystem::ControlTest(const std::string& name, bool test) {
    // No result is reported to the caller; for a video name the empty handler also clears one that
    // was waiting.
    IS_GAME_CLIENT(test ? "Test" + name : name, "", {});
}
void ClientIdeSystem::RequestChannel(const std::string& name, ChannelHandler callback,
                                     const std::string& parameter) {
    IS_GAME_CLIENT_CHANNEL(name, parameter, std::move(callback));
}
void ClientIdeSystem::RequestText(const std::string& name, TextHandler callback) {
    Is_GAME_RPK_YSVAL(name, std::move(callback));
}
void ClientIdeSystem::RequestPaths(const std::string& name, PathsHandler callback) {
    IS_GAME_AB_PATH(name, "", std::move(callback));
}
