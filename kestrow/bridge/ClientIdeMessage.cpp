/*
 * Takes named messages from the native host and runs the handler registered under each name. Awake
 * makes Receive the bridge's receiver; from there a message either drives a view or answers a
 * request that the game left waiting. Waiting callbacks and the channel settings sit in one static
 * record, so they do not depend on the component's lifetime. Video, text and paths have a single
 * slot each, where a new request replaces the old one, while channel requests queue and are
 * answered in order. Callbacks leave their slot before they run, so they may ask again.
 */
#include "kestrow/bridge/ClientIdeMessage.h"

#include <map>

#include "engine/bridge/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "kestrow/bridge/ADCanvasInfo.h"
#include "kestrow/bridge/HostMessageParse.h"
#include "kestrow/bridge/JOperateFunction.h"
#include "kestrow/bridge/JPrivacyPolicy.h"
#include "kestrow/game/TheGame.h"

KESTROW_REGISTER_COMPONENT(ClientIdeMessage);

namespace {
using engine::Log;

struct Pending {
    ClientIdeSystem::VideoHandler Action;
    std::deque<ClientIdeSystem::ChannelHandler> ActionCh;
    ClientIdeSystem::TextHandler ActionString;
    ClientIdeSystem::PathsHandler ActionAb;
    ChannelObj settings;
};
// Built on first use, so a request made before any component exists still has somewhere to wait.
Pending& P() {
    static Pending p;
    return p;
}
// Not an owner: it is cleared when the component it points at goes away.
ClientIdeMessage* g_client_ide_message = nullptr;

using Handler = void (*)(const std::string&);
const std::map<std::string, Handler>& Handlers() {
    // Names match exactly, including case. The argument of IconSetActive is just as strict: only
    // "true" activates, while "True" or "1" counts as false.
    static const std::map<std::string, Handler> h = {
        {"callMsg", &ClientIdeMessage::callMsg},
        {"callFail", &ClientIdeMessage::callFail},
        {"callChannel", &ClientIdeMessage::callChannel},
        {"callYSVal", &ClientIdeMessage::callYSVal},
        {"callAbPath", &ClientIdeMessage::callAbPath},
        {"abMask", [](const std::string&) { Log::Info("abMask: no mask view in this game"); }},
        {"callAcceptOperate", [](const std::string& type) { JOperateFunction::AcceptOperate(type); }},
        {"callNaviteData", [](const std::string& json) { ADCanvasInfo::OnNativeData(json, false); }},
        {"hideNavite", [](const std::string&) { ADCanvasInfo::OnHide(false); }},
        {"callIconNaviteData", [](const std::string& json) { ADCanvasInfo::OnNativeData(json, true); }},
        {"IconSetActive", [](const std::string& v) { ADCanvasInfo::OnIconSetActive(v == "true"); }},
        {"hideIconNavite", [](const std::string&) { ADCanvasInfo::OnHide(true); }},
        {"callSHowPP",
         [](const std::string& j) {
             // Any argument other than "jump", even an empty one, shows the policy scene.
             if (j == "jump")
                 JPrivacyPolicy::openGame();
             else
                 JPrivacyPolicy::showPPScene();
         }},
    };
    return h;
}
}  // namespace

void ClientIdeMessage::Reflect(engine::TypeBuilder&) {}

void ClientIdeMessage::Awake() {
    // A second instance removes itself before touching the settings or the receiver, so the first
    // keeps its state.
    if (g_client_ide_message && g_client_ide_message != this) {
        Log::Info("销毁自身");
        engine::Object::Destroy(GetObject());
        return;
    }
    Log::Info("赋值自身instance");
    g_client_ide_message = this;
    engine::Object::DontDestroyOnLoad(GetObject());
    // Only the settings go back to defaults; callbacks already waiting are kept.
    P().settings = ChannelObj{};
    // The receiver is set before Ready is sent, so a host that answers at once finds it in place.
    engine::HostBridge::SetReceiver(&ClientIdeMessage::Receive);
    engine::HostBridge::Call(ClientIde::Ready, "");
}

void ClientIdeMessage::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the live instance.
    if (g_client_ide_message == this) g_client_ide_message = nullptr;
}

ClientIdeMessage::~ClientIdeMessage() {
    if (g_client_ide_message == this) g_client_ide_message = nullptr;
}

ClientIdeMessage* ClientIdeMessage::Instance() { return g_client_ide_message; }

ClientIdeMessage* ClientIdeMessage::Ensure() {
    if (g_client_ide_message && !g_client_ide_message->GetObject()->IsDestroyed())
        return g_client_ide_message;
    engine::Object* o = engine::Object::Create("ClientIdeMessage");
    return o->AddComponent<ClientIdeMessage>();
}

void ClientIdeMessage::Receive(const std::string& name, const std::string& argument) {
    auto it = Handlers().find(name);
    if (it == Handlers().end()) {
        // The name comes from outside, so the log takes at most 64 bytes of it.
        Log::Warning("Unknown host message ignored: " + name.substr(0, 64));
        return;
    }
    it->second(argument);
}

ChannelObj ClientIdeMessage::Settings() { return P().settings; }

void ClientIdeMessage::SetVideoHandler(ClientIdeSystem::VideoHandler h) { P().Action = std::move(h); }
void ClientIdeMessage::QueueChannelHandler(ClientIdeSystem::ChannelHandler h) {
    // Empty handlers are dropped here because callChannel runs the front of the queue without
    // checking it.
    if (h) P().ActionCh.push_back(std::move(h));
}
void ClientIdeMessage::SetTextHandler(ClientIdeSystem::TextHandler h) { P().ActionString = std::move(h); }
void ClientIdeMessage::SetPathsHandler(ClientIdeSystem::PathsHandler h) { P().ActionAb = std::move(h); }
bool ClientIdeMessage::VideoPending() { return static_cast<bool>(P().Action); }
size_t ClientIdeMessage::ChannelRequestsPending() { return P().ActionCh.size(); }

// Forgets the waiting callbacks without calling them and resets the settings; the instance and the
// bridge's receiver stay.
void ClientIdeMessage::ResetState() { P() = Pending{}; }

void ClientIdeMessage::callMsg(const std::string& info) {
    Log::Info("接收成功");
    if (info.empty()) return;  // an empty answer is no success; the request stays pending
    if (!P().Action) {
        Log::Warning("callMsg with no video waiting: ignored");
        return;
    }
    // Taken out first: the handler may request the next video.
    auto action = std::move(P().Action);
    // A move need not leave its source empty, so the slot is cleared explicitly; otherwise
    // VideoPending could still report a request.
    P().Action = nullptr;
    action(true);
}

void ClientIdeMessage::callFail(const std::string& info) {
    Log::Info("err：" + info.substr(0, 200));
    // Unlike callMsg, an empty argument still counts as an answer here and ends the wait with
    // false.
    if (!P().Action) return;
    auto action = std::move(P().Action);
    P().Action = nullptr;
    action(false);
}

void ClientIdeMessage::callChannel(const std::string& info) {
    ChannelObj& s = P().settings;
    // An empty message leaves the settings as they are but still answers the next waiting request.
    if (info.empty()) {
        Log::Info("使用默认参数");
    } else {
        std::string error;
        // Malformed: the settings and the waiting requests stay as they were.
        if (!HostMessageParse::Channel(info, s, error)) {
            Log::Warning("callChannel ignored: " + error);
            return;
        }
    }
    if (P().ActionCh.empty()) return;
    auto handler = std::move(P().ActionCh.front());
    // One message answers one request: with two queued, the first message leaves one. Popping
    // before the call lets the handler queue another, which waits for a later message.
    P().ActionCh.pop_front();
    handler(s);
}

void ClientIdeMessage::callYSVal(const std::string& text) {
    // Empty text is only logged; it is still passed on and uses up the waiting handler.
    if (text.empty()) Log::Info("没有接收到参数");
    if (!P().ActionString) return;
    auto h = std::move(P().ActionString);
    P().ActionString = nullptr;
    h(text);
}

void ClientIdeMessage::callAbPath(const std::string& paths) {
    // Without a waiting handler the paths are not even parsed. A malformed list keeps the handler
    // in place for a later message.
    if (!P().ActionAb) return;
    std::vector<std::string> list;
    std::string error;
    if (!HostMessageParse::Paths(paths, list, error)) {
        Log::Warning("callAbPath ignored: " + error);
        return;
    }
    auto h = std::move(P().ActionAb);
    P().ActionAb = nullptr;
    h(list);
}
