/*
 * Cooks one batch of a single output item at a time. PutItem starts or enlarges the batch, Update
 * feeds game hours to Work, and Work calls FinishItem once the timer passes the duration, which
 * drops the result and empties the furnace. A null current item means the furnace is idle. With a
 * uid, the batch is mirrored in four player data keys, which Start reads back after a load.
 */
#include "kestrow/world/Furnace.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/ProgressBar.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/StationQuery.h"

namespace Kestrow {
namespace {
engine::Registry<Furnace>& FurnaceList() {
    static engine::Registry<Furnace> list;
    return list;
}
constexpr float kFurnaceSoundRange = 10;
constexpr float kFrontDrop = 1.2f;
}  // namespace

KESTROW_REGISTER_COMPONENT(Furnace);

void Furnace::Reflect(engine::TypeBuilder& t) {
    t.Field("spawn_point", &Furnace::spawn_point)
        .Field("quantity_max", &Furnace::quantity_max)
        .Field("active_fx", &Furnace::active_fx)
        .Field("put_audio", &Furnace::put_audio)
        .Field("finish_audio", &Furnace::finish_audio)
        .Field("progress_template", &Furnace::progress_template);
}

void Furnace::Awake() { registered_.Join(FurnaceList(), this); }

void Furnace::Start() {
    ShowWorking(false);
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    if (!pdata || uid.empty()) return;
    // The saved item id marks whether a batch exists; when it names no known item the other three
    // keys are not read and the furnace stays empty.
    const ItemData* saved = ItemData::Get(pdata->GetCustomString(uid + "_item"));
    if (!saved) return;
    timer_ = pdata->GetCustomFloat(uid + "_timer");
    duration_ = pdata->GetCustomFloat(uid + "_duration");
    // Damaged values finish the batch at once rather than keep it in forever.
    if (!std::isfinite(timer_) || timer_ < 0) timer_ = 0;
    // A duration of 0 ends the batch on the first Work call that adds any time.
    if (!std::isfinite(duration_) || duration_ < 0) duration_ = 0;
    // The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when the
    // upper bound is below the lower.
    current_quantity_ = std::clamp(pdata->GetCustomInt(uid + "_quantity"), 1, std::max(quantity_max, 1));
    current_item_ = saved;
    if (duration_ > 0.1f) MakeProgressBar();
    ShowWorking(true);
}

void Furnace::OnDestroy() {
    registered_.Leave();
    // The bar is instantiated with a null parent, so it has to be destroyed here along with the
    // furnace.
    if (progress_) engine::Object::Destroy(progress_.get());
}

std::string Furnace::GetUID() const { return UniqueID::IdOf(GetObject()); }

int Furnace::PutItem(const ItemData* item, const ItemData* create, float duration, int quantity) {
    if (!create || quantity <= 0 || !std::isfinite(duration)) return 0;
    if (current_item_ && current_item_ != create) return 0;
    // Takes only what fits: with quantity_max 4 and 3 already in, a request for 2 adds 1 and
    // returns 1, so the caller must charge for the returned count, not the requested one.
    int n = std::min(quantity_max - current_quantity_, quantity);
    if (n <= 0) return 0;
    prev_item_ = item;
    current_item_ = create;
    // The new duration and the timer reset apply to the whole batch, so topping up restarts the
    // units already cooking.
    duration_ = duration;
    current_quantity_ += n;
    timer_ = 0;
    // Saved only after every field is updated, because Save writes the batch as it stands now.
    Save();
    if (duration_ > 0.1f && !progress_) MakeProgressBar();
    ShowWorking(true);
    PlaySound(put_audio);
    return n;
}

void Furnace::Update() {
    if (TheGame::IsGamePaused() || !current_item_) return;
    TheGame* game = TheGame::Get();
    Work((game ? game->GetGameTimeSpeedPerSec() : 0.0f) * engine::Time::DeltaTime());
}

void Furnace::Work(float game_hours) {
    if (!current_item_) return;
    timer_ += std::max(game_hours, 0.0f);
    // Only the timer changes while cooking; the other three keys are written by PutItem and
    // removed by FinishItem.
    if (PlayerData* pdata = PlayerData::Get(); pdata && HasUID())
        pdata->SetCustomFloat(GetUID() + "_timer", timer_);
    // The comparison is strict, so a timer exactly equal to the duration shows 100 and finishes on
    // a later step.
    if (timer_ > duration_) {
        FinishItem();
        return;
    }
    if (progress_)
        if (ProgressBar* bar = progress_->GetComponentInChildren<ProgressBar>()) {
            bar->SetMax(100);
            // 3 hours into a 4 hour batch shows 75. The test avoids dividing by a duration of 0.
            bar->SetValue(duration_ > 0 ? static_cast<int>(100 * timer_ / duration_) : 100);
        }
}

void Furnace::FinishItem() {
    if (current_item_ && current_quantity_ > 0) {
        // Without a spawn point the batch comes out in front, clear of the furnace's own collider.
        const engine::Transform& t = GetTransform();
        // The offset is turned by the furnace's rotation, so the drop follows the way it faces.
        engine::Vec3 pos = spawn_point ? spawn_point->GetTransform().Position()
                                       : t.Position() + t.Rotation() * engine::Vec3(0, 0, kFrontDrop);
        Item::Create(current_item_, pos, current_quantity_);
    }
    current_item_ = nullptr;
    prev_item_ = nullptr;
    current_quantity_ = 0;
    timer_ = 0;
    duration_ = 0;
    // All four keys go, since a leftover item id would make Start bring the finished batch back.
    ClearSaved();
    ShowWorking(false);
    if (progress_) engine::Object::Destroy(progress_.get());
    progress_ = nullptr;
    PlaySound(finish_audio);
}

void Furnace::Save() const {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    if (!pdata || uid.empty() || !current_item_) return;
    pdata->SetCustomFloat(uid + "_timer", timer_);
    pdata->SetCustomFloat(uid + "_duration", duration_);
    pdata->SetCustomInt(uid + "_quantity", current_quantity_);
    pdata->SetCustomString(uid + "_item", current_item_->id);
}

void Furnace::ClearSaved() const {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    if (!pdata || uid.empty()) return;
    pdata->RemoveCustomFloat(uid + "_timer");
    pdata->RemoveCustomFloat(uid + "_duration");
    pdata->RemoveCustomInt(uid + "_quantity");
    pdata->RemoveCustomString(uid + "_item");
}

void Furnace::ShowWorking(bool working) {
    if (active_fx && active_fx->ActiveSelf() != working) active_fx->SetActive(working);
    if (engine::Animator* anim = GetObject()->GetComponentInChildren<engine::Animator>())
        anim->SetBool("Active", working);
}

void Furnace::MakeProgressBar() {
    if (!progress_template) return;
    engine::Vec3 pos = GetTransform().Position() + engine::Vec3(0, 2, 0);
    progress_ = engine::TemplateLoader::Instantiate(progress_template, pos, engine::Quat{}, nullptr);
}

void Furnace::PlaySound(const std::string& sound) const {
    if (sound.empty()) return;
    TheCamera* cam = TheCamera::Get();
    // Sounds are dropped when the camera's target is 10 or more units away; without a camera the
    // distance test is skipped.
    if (cam && engine::math::Distance(cam->GetTargetPos(), GetTransform().Position()) >= kFurnaceSoundRange)
        return;
    if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("furnace", sound, 0.8f);
}

Furnace* Furnace::GetNearestInRange(const engine::Vec3& pos, float range) {
    return NearestIn(FurnaceList(), pos, range);
}
engine::Registry<Furnace>::Walk Furnace::GetAll() { return FurnaceList().All(); }

}  // namespace Kestrow
