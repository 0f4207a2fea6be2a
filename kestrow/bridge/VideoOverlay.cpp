#include "kestrow/bridge/VideoOverlay.h"

#include <cmath>

#include "engine/bridge/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "kestrow/lang/LanguageTexts.h"

KESTROW_REGISTER_COMPONENT(VideoOverlay);

namespace {
// Runs during static initialisation, so the button handlers are known by name before a panel is
// built.
const bool kVideoOverlayWired = [] {
    engine::UiMethods::Add<VideoOverlay>("VideoOverlay", "OnClose", &VideoOverlay::OnClose);
    engine::UiMethods::Add<VideoOverlay>("VideoOverlay", "OnClaim", &VideoOverlay::OnClaim);
    engine::UiMethods::Add<VideoOverlay>("VideoOverlay", "OnClosePolicy", &VideoOverlay::OnClosePolicy);
    return true;
}();
engine::Ref<VideoOverlay>& VideoOverlayCurrent() {
    static engine::Ref<VideoOverlay> v;
    return v;
}
engine::Object* VideoOverlayFind(engine::Component& c, const char* path) {
    engine::Transform* t = c.GetObject()->GetTransform().Find(path);
    return t ? t->GetObject() : nullptr;
}
void VideoOverlaySetText(engine::Component& c, const char* path, const std::string& en,
                         const std::string& zh) {
    engine::Object* o = VideoOverlayFind(c, path);
    auto* t = o ? o->GetComponent<engine::UiText>() : nullptr;
    if (!t) return;
    t->text = en;
    t->text_zh = zh;
}
// An unknown key comes back as its own text, so a missing translation shows on screen instead of a
// blank.
std::string Pair(const char* key, bool zh) {
    const LanguageTexts::Pair* p = LanguageTexts::Find(key);
    if (!p) return key;
    return zh ? p->chinese : p->english;
}
// Only the first {n} is replaced, and a text without one passes through as it is: "{n} s" with 4
// gives "4 s".
std::string VideoOverlayFill(std::string s, int n) {
    auto at = s.find("{n}");
    if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
    return s;
}
}  // namespace

void VideoOverlay::Reflect(engine::TypeBuilder&) { (void)kVideoOverlayWired; }

VideoOverlay* VideoOverlay::Ensure() {
    // The reference may still be set while its object is already marked destroyed; a new overlay
    // is built in that case.
    if (VideoOverlayCurrent() && !VideoOverlayCurrent()->GetObject()->IsDestroyed())
        return VideoOverlayCurrent().get();
    engine::Object* o = engine::UiPanels::Instantiate("UI/VideoOverlay");
    VideoOverlay* v = o ? o->GetComponent<VideoOverlay>() : nullptr;
    if (!v) {
        engine::Log::Warning("The desktop host has no overlay (UI/VideoOverlay)");
        // A panel without the component is of no use here, so it is removed rather than left in
        // the scene.
        if (o) engine::Object::Destroy(o);
        return nullptr;
    }
    engine::Object::DontDestroyOnLoad(o);
    VideoOverlayCurrent() = v;
    return v;
}

// Without an overlay the request fails at once, so the game is not left waiting for an answer.
void VideoOverlay::PlayVideo(const std::string& request, float seconds) {
    VideoOverlay* v = Ensure();
    if (!v) {
        engine::HostBridge::Post("callFail", "no video player");
        return;
    }
    // A new request while one plays: the old one is closed unwatched, as a phone would.
    if (v->playing_) v->Finish(false);
    // This text is what `callMsg` carries on success, so an empty request gets a name. The old
    // video must be finished before this line.
    v->request_ = request.empty() ? "video" : request;
    v->left_ = v->total_ = seconds;
    v->playing_ = true;
    if (engine::Object* video = VideoOverlayFind(*v, "Video")) video->SetActive(true);
    // Claim starts hidden and `Update` shows it when the countdown reaches zero.
    if (engine::Object* claim = VideoOverlayFind(*v, "Video/Claim")) claim->SetActive(false);
    const char* reward = RewardKey(request);
    VideoOverlaySetText(*v, "Video/Screen/Request", Pair(reward, false), Pair(reward, true));
}

void VideoOverlay::ShowPolicy() {
    VideoOverlay* v = Ensure();
    if (!v) return;
    if (engine::Object* p = VideoOverlayFind(*v, "Policy")) p->SetActive(true);
}

void VideoOverlay::OnClosePolicy() {
    if (engine::Object* p = VideoOverlayFind(*this, "Policy")) p->SetActive(false);
}

// Names are matched exactly, including case: "Coins" finds its key, while "coins" or an empty
// request gets the general one.
const char* VideoOverlay::RewardKey(const std::string& request) {
    static const std::pair<const char*, const char*> kKeys[] = {
        {"buy", "host.reward.buy"},
        {"Brawns", "host.reward.brawns"},
        {"Coins", "host.reward.coins"},
        {"GirdDraw", "host.reward.grid"},
        {"Draws", "host.reward.draws"},
        {"sign", "host.reward.sign"},
        {"Lucky bag rain", "host.reward.bag"},
        {"Random props", "host.reward.props"},
    };
    for (const auto& [name, key] : kKeys)
        if (request == name) return key;
    return "host.reward.any";
}

void VideoOverlay::Toast(const std::string& text) {
    VideoOverlay* v = Ensure();
    if (!v) return;
    if (engine::Object* t = VideoOverlayFind(*v, "Toast")) t->SetActive(true);
    // A toast that arrives during another replaces its text and starts the 2.5 seconds again.
    v->toast_left_ = 2.5f;
    VideoOverlaySetText(*v, "Toast/Label", text, text);
}

void VideoOverlay::Update() {
    // Unscaled time keeps the countdown and the toast running when the game's time scale is zero.
    float dt = engine::Time::UnscaledDeltaTime();
    // The subtraction happens only while time is left, so the toast is hidden once, in the frame
    // that crosses zero.
    if (toast_left_ > 0 && (toast_left_ -= dt) <= 0)
        if (engine::Object* t = VideoOverlayFind(*this, "Toast")) t->SetActive(false);
    if (!playing_) return;
    left_ = std::max(0.0f, left_ - dt);
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1. The done text appears only at
    // exactly zero, which the clamp above guarantees is reached.
    int whole = static_cast<int>(std::ceil(left_));
    if (whole > 0)
        VideoOverlaySetText(*this, "Video/Countdown", VideoOverlayFill(Pair("host.video_left", false), whole),
                            VideoOverlayFill(Pair("host.video_left", true), whole));
    else
        VideoOverlaySetText(*this, "Video/Countdown", Pair("host.video_done", false),
                            Pair("host.video_done", true));
    // The button and the bar below follow `left_`: with 2 of 5 seconds left the bar's right anchor
    // is 1 - 2/5 = 0.6.
    if (engine::Object* claim = VideoOverlayFind(*this, "Video/Claim")) claim->SetActive(left_ <= 0);
    // The "film": a bar that runs across the screen while the video plays.
    if (engine::Object* bar = VideoOverlayFind(*this, "Video/Screen/Progress"))
        if (auto* r = bar->GetComponent<engine::UiRect>())
            r->anchor_max.x = 1 - left_ / std::max(total_, 0.001f);
}

void VideoOverlay::Finish(bool watched) {
    // Cleared before the message goes out, so whatever reacts to it finds no video playing. The
    // button handlers test this flag, so one video gives one result.
    playing_ = false;
    if (engine::Object* video = VideoOverlayFind(*this, "Video")) video->SetActive(false);
    if (watched)
        engine::HostBridge::Post("callMsg", request_);
    else
        engine::HostBridge::Post("callFail", "closed before the end");
}

void VideoOverlay::OnClose() {
    // Closing after the countdown has run out still counts as watched.
    if (playing_) Finish(left_ <= 0);
}

void VideoOverlay::OnClaim() {
    if (playing_ && left_ <= 0) Finish(true);
}
