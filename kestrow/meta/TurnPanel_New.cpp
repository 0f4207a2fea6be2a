/*
 * Runs a prize draw over ten boxes, paid for with a stored count of draws. OnDraw spends a draw
 * and picks the box at once; StartTurn then only plays the frame's run towards it, and
 * OnTurnFinished grants the prize and opens a TipsPanel. Collecting that tip unlocks the close
 * button and refreshes the boxes. AA holds the boxes' weights, and turning_ blocks a second draw
 * or a close while the frame is moving.
 */
#include "kestrow/meta/TurnPanel_New.h"

#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiRect.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/RewardGrants.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(TurnPanel_New);

namespace {
using engine::Settings;
const bool kTurnPanelNewWired = [] {
    engine::UiMethods::Add<TurnPanel_New>("TurnPanel_New", "OnDraw", &TurnPanel_New::OnDraw);
    engine::UiMethods::Add<TurnPanel_New>("TurnPanel_New", "OnClose", &TurnPanel_New::OnClose);
    return true;
}();

std::string TurnPanelNewBoxPath(int i) { return "Form/Boxes/Box" + std::to_string(i); }
}  // namespace

void TurnPanel_New::Reflect(engine::TypeBuilder& t) {
    (void)kTurnPanelNewWired;
    BasePanel::Reflect(t);
}

void TurnPanel_New::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}

void TurnPanel_New::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}

void TurnPanel_New::Init() {
    objRefresh();
    RefreshTexts();
}

// A weapon that is still pending has its box's weight set to 0, so the weighted pick cannot land
// on it; nothing here raises a weight again. The third child of a box is shown exactly when its
// weight is 0.
void TurnPanel_New::objRefresh() {
    const std::pair<int, const char*> weapons[] = {
        {1, "baseball_bat"}, {4, "slingshot"}, {6, "bow"}, {8, "spear"}};
    for (auto [box, id] : weapons)
        if (RewardGrants::IsPending(id)) AA[box] = 0;
    for (int i = 0; i < 10; ++i) {
        engine::Object* box = Child(TurnPanelNewBoxPath(i));
        if (!box) continue;
        const auto& kids = box->GetTransform().Children();
        if (kids.size() > 2) kids[2]->GetObject()->SetActive(AA[i] == 0);
    }
}

void TurnPanel_New::RefreshTexts() {
    int left = Settings::GetInt("DrawTimes");
    SetText("Form/Times", "Times: " + std::to_string(left), "剩余次数: " + std::to_string(left));
    if (left > 0)
        SetText("Form/Draw/Label", "Draw", "抽奖");
    else
        SetText("Form/Draw/Label", "Reward Times", "获取次数");
}

// Returns the first box whose running total exceeds r. With weights 30 and 20 in front, r = 29
// gives box 0 and r = 30 gives box 1. A box of weight 0 adds nothing and is passed over, and a
// roll the total does not exceed falls to box 0.
int TurnPanel_New::PickBox(int r) const {
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        sum += AA[i];
        if (sum > r) return i;
    }
    return 0;
}

void TurnPanel_New::OnDraw() {
    if (turning_) return;
    PlayButton();
    // With no draws left, the press only offers the video. Its success sets the count to 5 without
    // drawing, so the player has to press again.
    if (Settings::GetInt("DrawTimes") <= 0) {
        engine::Ref<TurnPanel_New> self(this);
        ClientIdeSystem::Control(ClientIde::Video, "Draws", true, [self](bool ok) {
            if (!ok) {
                AdShow::AdAlert("获取机会失败!", "Lottery failed!");
                return;
            }
            Settings::SetInt("DrawTimes", 5);
            Settings::Save();
            if (self) self->RefreshTexts();
            AdShow::AdAlert("获得五次抽奖次数!", "Obtain five lottery draws!");
        });
        return;
    }
    // The draw is spent and saved before the frame moves, so leaving during the turn does not give
    // it back.
    Settings::SetInt("DrawTimes", Settings::GetInt("DrawTimes") - 1);
    Settings::SetInt("AllDrawTimes", Settings::GetInt("AllDrawTimes") + 1);
    Settings::Save();
    RefreshTexts();
    // The count was raised just above, so this is the tenth draw ever made: it goes to box 6, the
    // bow, whatever the weights say.
    int target = Settings::GetInt("AllDrawTimes") == 10 ? 6 : PickBox(engine::Random::Range(1, 101));
    StartTurn(target);
}

void TurnPanel_New::StartTurn(int target) {
    turning_ = true;
    SetInteractable("Form/Close", false);
    // The old result is read before it is overwritten, since the frame sets off from where it last
    // stopped.
    int from = result_;
    result_ = target;
    // From the last result to the last box, two full laps, then from the first box to the
    // result: 0.2 s a box on real time.
    std::vector<int> path;
    // The path has (10 - from) + 20 + (target + 1) boxes. From 8 to 2 that is 2 + 20 + 3 = 25
    // boxes, or about 5 s.
    for (int i = from; i < 10; ++i) path.push_back(i);
    for (int lap = 0; lap < 2; ++lap)
        for (int i = 0; i < 10; ++i) path.push_back(i);
    for (int i = 0; i <= target; ++i) path.push_back(i);
    engine::Ref<TurnPanel_New> self(this);
    // Path and target are passed as parameters because this temporary lambda dies with the
    // statement, while the routine goes on for seconds.
    StartRoutine([](engine::Ref<TurnPanel_New> self, std::vector<int> path, int target) -> engine::Routine {
        for (int box : path) {
            if (!self) co_return;
            engine::Object* frame = self->Child("Form/Frame");
            engine::Object* b = self->Child(TurnPanelNewBoxPath(box));
            if (frame && b) {
                auto* fr = frame->GetComponent<engine::UiRect>();
                auto* br = b->GetComponent<engine::UiRect>();
                if (fr && br) fr->anchored_position = br->anchored_position;
            }
            co_await engine::WaitRealSeconds{0.2f};
        }
        if (self) self->OnTurnFinished(target);
    }(self, std::move(path), target));
}

// The prize is granted before the tip opens, so it does not depend on the tip being collected. The
// kind must match TipsPanel's picture order: 1 stamina, 2 to 5 the weapons, 6 the ticket.
void TurnPanel_New::OnTurnFinished(int dwId) {
    turning_ = false;
    int kind = 1, count = 1;
    switch (dwId) {
        case 0:
            BrawnManager::AddBrawns(1);
            break;
        case 1:
            RewardGrants::Grant("baseball_bat");
            kind = 2;
            break;
        case 3:
        case 5:
            BrawnManager::AddBrawns(2);
            count = 2;
            break;
        case 4:
            RewardGrants::Grant("slingshot");
            kind = 3;
            break;
        case 6:
            RewardGrants::Grant("bow");
            kind = 4;
            break;
        case 7:
            BrawnManager::AddBrawns(3);
            count = 3;
            break;
        case 8:
            RewardGrants::Grant("spear");
            kind = 5;
            break;
        default:
            BrawnManager::AddCoins(1);
            kind = 6;
            break;  // 2 and 9
    }
    engine::Ref<TurnPanel_New> self(this);
    // Runs from the tip's button, possibly much later, hence the Ref. If no tip can be shown it is
    // called directly, or the close button would stay locked.
    auto after = [self] {
        if (!self) return;
        self->SetInteractable("Form/Close", true);
        self->objRefresh();
    };
    if (TipsPanel* tip = UIManager::ShowPanel<TipsPanel>())
        tip->UpdateContext(kind, count, after);
    else
        after();
}

void TurnPanel_New::OnClose() {
    if (turning_) return;
    PlayButton();
    UIManager::HidePanel<TurnPanel_New>();
}
