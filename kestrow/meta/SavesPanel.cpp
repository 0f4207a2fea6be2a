/*
 * Lists the save slots six to a page and runs the actions on the selected one: copy, rename,
 * delete and bring back, restore from a backup, continue or start a new game. The selection is
 * held by slot name, not by row, so it survives a new listing. Refresh reads the slots and the
 * trash again, repairs selection and page, and redraws everything from them. Handlers that change
 * files report in the status line first and then call Refresh. Typed names and seeds are collected
 * key by key in Update and take effect in FinishTyping.
 */
#include "kestrow/meta/SavesPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiSprites.h"
#include "kestrow/game/SaveThumbnail.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/meta/MainPanel.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveCompanion.h"
#include "kestrow/save/SaveTool.h"

KESTROW_REGISTER_COMPONENT(SavesPanel);

using Kestrow::SaveSlots;

namespace {
// Runs during static initialisation and ties each handler to the strings a caller looks it up by.
// The strings do not follow a renamed method, so change both sides together.
const bool kSavesPanelWired = [] {
    using engine::UiMethods;
    UiMethods::Add<SavesPanel>("SavesPanel", "OnSelect", &SavesPanel::OnSelect);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnPage", &SavesPanel::OnPage);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnBackup", &SavesPanel::OnBackup);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnRestore", &SavesPanel::OnRestore);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnContinue", &SavesPanel::OnContinue);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnCopy", &SavesPanel::OnCopy);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnDelete", &SavesPanel::OnDelete);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnUndelete", &SavesPanel::OnUndelete);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnNew", &SavesPanel::OnNew);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnClose", &SavesPanel::OnClose);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnRename", &SavesPanel::OnRename);
    UiMethods::Add<SavesPanel>("SavesPanel", "OnSeed", &SavesPanel::OnSeed);
    return true;
}();

// The seed chosen for the next new game, taken when it starts (before its world is built).
int& SavesPanelNextSeed() {
    // Zero means no seed was asked for, and the new game then keeps the world seed it already has.
    static int seed = 0;
    // The first call registers the hook, once for the whole run. The callback calls this function
    // again, which is fine because it runs later, when the static is already initialised.
    static const bool hooked = [] {
        Kestrow::TheGame::afterNewGame.Add([] {
            int& s = SavesPanelNextSeed();
            if (Kestrow::PlayerData* d = Kestrow::PlayerData::Get(); d && s != 0) d->world_seed = s;
            // Cleared after one use, so a new game started by another route does not inherit this
            // seed.
            s = 0;
        });
        return true;
    }();
    (void)hooked;
    return seed;
}

// "2 h 05 min" of play.
std::string SavesPanelPlayed(float seconds, bool zh) {
    // A negative time counts as zero. 7500 seconds give 125 minutes, which print as 2 h 05 min.
    const int minutes = static_cast<int>(std::max(0.0f, seconds) / 60);
    char buf[48];
    std::snprintf(buf, sizeof buf, zh ? "%d 小时 %02d 分" : "%d h %02d min", minutes / 60, minutes % 60);
    return buf;
}

// Turns hours of the day into a clock text: 7.5 gives 450 minutes and so 07:30. Values past a day
// wrap, so 25.5 shows 01:30, and negative ones show 00:00.
std::string SavesPanelClock(float day_time) {
    const int m = static_cast<int>(std::fmod(std::max(0.0f, day_time), 24.0f) * 60);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
    return buf;
}

// The lines a save file shows: day and hour, play time, when it was saved, seed and scene.
std::string SavesPanelDetails(const SaveSlots::File& f, bool zh) {
    // A missing or damaged file returns here, before its day, times, seed or scene are read.
    if (!f.present) return zh ? "没有文件" : "No file";
    if (f.damaged) return zh ? "已损坏，无法读取" : "Damaged: it cannot be read";
    std::string s = (zh ? "第 " : "Day ") + std::to_string(f.day) + (zh ? " 天 " : ", ") +
                    SavesPanelClock(f.day_time) + "\n" + (zh ? "游戏时间 " : "Played ") +
                    SavesPanelPlayed(f.play_time, zh) + "\n" + (zh ? "保存于 " : "Saved ") +
                    Kestrow::SaveDateText(f.last_save) + "\n";
    // A seed of 0 is shown as a dash instead of a number.
    s += (zh ? "种子 " : "Seed ") + (f.seed != 0 ? std::to_string(f.seed) : std::string("-")) +
         (zh ? "  场景 " : "  Scene ") + f.scene;
    return s;
}
}  // namespace

// Naming the constant here marks it as used; its only purpose is the registration its initialiser
// performs.
void SavesPanel::Reflect(engine::TypeBuilder& t) {
    (void)kSavesPanelWired;
    BasePanel::Reflect(t);
}

// Looks the selected name up in the current listing. The pointer leads into slots_, so it is valid
// only until Refresh replaces that vector; it is null when nothing is selected or the slot has
// gone.
const SaveSlots::Slot* SavesPanel::Selected() const {
    for (const auto& s : slots_)
        if (s.slot == selected_) return &s;
    return nullptr;
}

void SavesPanel::ShowStatus(const std::string& en, const std::string& zh) { SetText("Form/Status", en, zh); }

std::string SavesPanel::FreeName(const std::string& base) const {
    // Counting starts at 2 because the base itself stands for the first: "player" leads to "player
    // 2", then "player 3".
    for (int n = 2;; ++n) {
        std::string name = base + " " + std::to_string(n);
        // A base that makes an invalid slot name, for example by growing too long or odd, is
        // dropped for "save 2", "save 3" and so on.
        if (!Kestrow::PlayerData::IsValidSlot(name)) name = "save " + std::to_string(n);
        bool used = SaveSlots::Taken(name);
        // Names in the trash count as used, since a deleted slot comes back under its old name.
        // The list is the one from the last Refresh.
        for (const auto& t : trash_) used = used || t.slot == name;
        if (!used) return name;
    }
}

// Rebuilds the whole page from disk state. The order matters: the lists come first, then the
// selection and page are corrected against them, and only then are rows, details and buttons
// drawn.
void SavesPanel::Refresh() {
    slots_ = SaveSlots::List();
    trash_ = SaveSlots::Trash();
    // A selection that no longer exists, as after a delete, falls to the first slot, or to none
    // when the list is empty.
    if (!Selected()) selected_ = slots_.empty() ? "" : slots_.front().slot;
    // Rounds up: 13 slots on 6 rows give (13 + 5) / 6 = 3 pages. No slots still count as one page,
    // so the clamp below has a valid range.
    const int pages = std::max(1, static_cast<int>((slots_.size() + kRows - 1) / kRows));
    // This is the only bounds check for paging; OnPage steps freely and relies on it.
    page_ = std::clamp(page_, 0, pages - 1);
    for (int i = 0; i < kRows; ++i) {
        const size_t at = static_cast<size_t>(page_ * kRows + i);
        const std::string row = "Form/Slot" + std::to_string(i);
        SetActive(row, at < slots_.size());
        // Rows past the last slot have just been hidden and have no entry to read.
        if (at >= slots_.size()) continue;
        const auto& s = slots_[at];
        const std::string mark = s.slot == selected_ ? "> " : "";
        if (s.file.present && !s.file.damaged)
            SetText(row + "/Label", mark + s.slot + "  ·  Day " + std::to_string(s.file.day),
                    mark + s.slot + "  ·  第 " + std::to_string(s.file.day) + " 天");
        else
            SetText(row + "/Label", mark + s.slot + "  ·  damaged", mark + s.slot + "  ·  已损坏");
    }
    SetActive("Form/Empty", slots_.empty());
    SetText("Form/Page", std::to_string(page_ + 1) + "/" + std::to_string(pages));
    const SaveSlots::Slot* sel = Selected();
    SetText("Form/Details", sel ? sel->slot + "\n" + SavesPanelDetails(sel->file, false) : "",
            sel ? sel->slot + "\n" + SavesPanelDetails(sel->file, true) : "");
    ShowThumbnail(sel);
    // A damaged slot offers the newest backup that reads.
    if (sel && (sel->file.damaged || !sel->file.present))
        for (int n = 1; n <= 3; ++n)
            if (sel->backups[n - 1].present && !sel->backups[n - 1].damaged) {
                backup_ = n;
                break;
            }
    // backup_ counts from 1, the array from 0. Without a selection b is null, and the text and
    // button below allow for that.
    const SaveSlots::File* b = sel ? &sel->backups[backup_ - 1] : nullptr;
    const std::string n = std::to_string(backup_);
    SetText("Form/BackupInfo",
            b ? "Backup " + n + ": " + (b->present ? SavesPanelDetails(*b, false) : "none") : "",
            b ? "备份 " + n + "：" + (b->present ? SavesPanelDetails(*b, true) : "无") : "");
    // The handlers look up the selection again themselves; the button states here show in advance
    // which actions can work. Copy needs only a file that is present, while Continue also needs
    // one that reads.
    SetInteractable("Form/Restore", b && b->present && !b->damaged);
    SetInteractable("Form/Continue", sel && sel->file.present && !sel->file.damaged);
    SetInteractable("Form/Copy", sel && sel->file.present);
    SetInteractable("Form/Delete", sel != nullptr);
    SetInteractable("Form/Undelete", !trash_.empty());
}

// Shows the picture stored with the slot, reading it only when the slot, its save date or its play
// time differ from what was shown last.
void SavesPanel::ShowThumbnail(const SaveSlots::Slot* sel) {
    engine::Object* o = Child("Form/Thumb");
    auto* img = o ? o->GetComponent<engine::UiImage>() : nullptr;
    if (!img) return;
    // Play time is part of the key so that two saves with the same date text still count as
    // different.
    const std::string key = sel ? sel->slot + "|" + Kestrow::SaveDateText(sel->file.last_save) +
                                      std::to_string(sel->file.play_time)
                                : "";
    // The key is empty without a selection, while thumb_key_ starts as "-", so even a first call
    // with no slot gets past this line and sets the plain box.
    if (key == thumb_key_) return;
    // Stored before the read, so a slot without a readable picture is not tried again on each
    // Refresh.
    thumb_key_ = key;
    const engine::UiSprite* sprite = nullptr;
    Kestrow::SaveCompanion companion;
    if (sel && Kestrow::SaveThumbnail::ReadCompanion(
                   Kestrow::SaveTool::GetPath(sel->slot + Kestrow::PlayerData::kExtension), companion))
        sprite = Kestrow::SaveThumbnail::Sprite(companion, "save:" + sel->slot);
    img->SetSprite(sprite ? sprite : engine::UiSprites::Find("White"));
    // The tint is white over a real picture, which leaves its colours alone, and dark blue over
    // the plain white sprite.
    img->color = sprite ? engine::Color(1, 1, 1, 1) : engine::Color(0.11f, 0.2f, 0.28f, 1);
}

void SavesPanel::OnSelect(int row) {
    PlayButton();
    const size_t at = static_cast<size_t>(page_ * kRows + row);
    // The negative test must stand on its own: on the second page, row -1 would give index 5, a
    // valid slot of the first page.
    if (row < 0 || at >= slots_.size()) return;
    selected_ = slots_[at].slot;
    // Another slot starts again at its first backup, and a restore half confirmed for the previous
    // slot must not carry over.
    backup_ = 1;
    confirm_restore_ = false;
    ShowStatus("", "");
    Refresh();
}

void SavesPanel::OnPage(int step) {
    PlayButton();
    // May leave the valid range for a moment; Refresh brings it back before it is used.
    page_ += step;
    Refresh();
}

void SavesPanel::OnBackup() {
    PlayButton();
    // Steps through 1 to kBackups and then back to 1; the remainder is taken before adding so that
    // 0 never occurs.
    backup_ = backup_ % Kestrow::SaveTool::kBackups + 1;
    // The pending confirmation named a particular backup, so choosing another one cancels it.
    confirm_restore_ = false;
    Refresh();
}

void SavesPanel::OnRestore() {
    PlayButton();
    const SaveSlots::Slot* sel = Selected();
    if (!sel) return;
    // Replacing a slot's file takes a second press; a damaged one has nothing to lose.
    if (!confirm_restore_ && sel->file.present && !sel->file.damaged) {
        // Only this flag and the message change on the first press; the file is untouched until
        // the second.
        confirm_restore_ = true;
        ShowStatus(
            "Press Restore again to replace '" + sel->slot + "' with backup " + std::to_string(backup_) + ".",
            "再按一次“恢复”，用备份 " + std::to_string(backup_) + " 替换“" + sel->slot + "”。");
        return;
    }
    // Cleared whatever the outcome, so a further restore over a readable file asks again.
    confirm_restore_ = false;
    std::string error;
    if (SaveSlots::Restore(sel->slot, backup_, &error))
        ShowStatus("Backup " + std::to_string(backup_) + " restored.",
                   "已恢复备份 " + std::to_string(backup_) + "。");
    else
        ShowStatus("Not restored: " + error, "未能恢复：" + error);
    Refresh();
}

void SavesPanel::OnContinue() {
    PlayButton();
    const SaveSlots::Slot* sel = Selected();
    // Checked here as well as through the button state, so a call by name cannot continue a slot
    // that does not read.
    if (!sel || !sel->file.present || sel->file.damaged) return;
    // The slot is recorded before OnPlay runs, so that the choice is in place when play begins.
    Kestrow::PlayerData::SetLastSave(sel->slot);
    MainPanel* main = UIManager::GetPanel<MainPanel>();
    UIManager::HidePanel<SavesPanel>();
    if (main) main->OnPlay();
}

void SavesPanel::OnCopy() {
    PlayButton();
    const SaveSlots::Slot* sel = Selected();
    if (!sel) return;
    const std::string to = FreeName(sel->slot);
    std::string error;
    if (SaveSlots::Copy(sel->slot, to, &error)) {
        ShowStatus("Copied to '" + to + "'.", "已复制为“" + to + "”。");
        // The copy becomes the selection; after a failure the original stays selected.
        selected_ = to;
    } else {
        ShowStatus("Not copied: " + error, "未能复制：" + error);
    }
    Refresh();
}

void SavesPanel::OnDelete() {
    PlayButton();
    const SaveSlots::Slot* sel = Selected();
    if (!sel) return;
    // Copied because the name is still needed for the messages and for the comparison with the
    // loaded file.
    const std::string slot = sel->slot;
    std::string error;
    if (SaveSlots::Delete(slot, &error)) {
        // Loaded data that came from this slot is dropped once the file is in the trash, so memory
        // does not go on holding a slot that is gone.
        if (Kestrow::PlayerData::IsLoaded() && Kestrow::PlayerData::FileLoaded() == slot)
            Kestrow::PlayerData::Unload();
        ShowStatus("'" + slot + "' moved to the trash.", "“" + slot + "”已移到回收站。");
        // Leaves the choice of a new selection to Refresh, which takes the first slot.
        selected_.clear();
    } else {
        ShowStatus("Not deleted: " + error, "未能删除：" + error);
    }
    Refresh();
}

void SavesPanel::OnUndelete() {
    PlayButton();
    if (trash_.empty()) return;
    // The most recent deletion comes back first.
    const SaveSlots::Trashed* last = &trash_.front();
    // Scans for the largest deletion time; the list is not assumed to be sorted, and on a tie the
    // earlier entry wins.
    for (const auto& t : trash_)
        if (t.deleted > last->deleted) last = &t;
    const std::string slot = last->slot;
    std::string error;
    if (SaveSlots::Undelete(slot, &error)) {
        ShowStatus("'" + slot + "' is back.", "“" + slot + "”已恢复。");
        selected_ = slot;
    } else {
        ShowStatus("Not brought back: " + error, "未能恢复：" + error);
    }
    Refresh();
}

void SavesPanel::OnNew() {
    PlayButton();
    // A new slot of its own: a new game never starts over a slot that is there.
    std::string slot =
        Kestrow::PlayerData::HasSave("player") || SaveSlots::Taken("player") ? FreeName("player") : "player";
    Kestrow::PlayerData::SetLastSave(slot);
    // Handed over before OnPlay2, because the hook takes the seed when the new game starts. seed_
    // itself stays, so the next new game from this page uses it again.
    SavesPanelNextSeed() = seed_;
    MainPanel* main = UIManager::GetPanel<MainPanel>();
    UIManager::HidePanel<SavesPanel>();
    if (main) main->OnPlay2();
}

void SavesPanel::OnRename() {
    PlayButton();
    // A rename needs a slot to act on; typing a seed does not.
    if (!Selected()) return;
    typing_ = Typing::Name;
    typed_.clear();
    ShowTyping();
}

void SavesPanel::OnSeed() {
    PlayButton();
    typing_ = Typing::Seed;
    typed_.clear();
    ShowTyping();
}

void SavesPanel::ShowTyping() {
    if (typing_ == Typing::Name)
        ShowStatus("New name: " + typed_ + "_", "新名称：" + typed_ + "_");
    else if (typing_ == Typing::Seed)
        ShowStatus("Seed: " + typed_ + "_", "种子：" + typed_ + "_");
    const std::string seed = std::to_string(seed_);
    // A seed of 0 is left alone here, because FinishTyping writes the label for a random one.
    if (seed_ != 0) SetText("Form/Seed/Label", "Seed: " + seed, "种子：" + seed);
}

// Polls the keyboard while a name or a seed is being typed and does nothing otherwise. Letters and
// space count only for a name, digits for both. Characters are taken before Return is looked at,
// so a key pressed in the same frame is still included.
void SavesPanel::Update() {
    using engine::Input;
    using engine::Key;
    if (typing_ == Typing::None) return;
    std::string s = typed_;
    constexpr size_t kMax = 40;
    if (typing_ == Typing::Name) {
        // Relies on the key codes from A to Z being consecutive; letters come out in lower case.
        for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k)
            if (Input::GetKeyDown(static_cast<Key>(k)) && s.size() < kMax)
                s.push_back(static_cast<char>('a' + (k - static_cast<int>(Key::A))));
        if (Input::GetKeyDown(Key::Space) && s.size() < kMax) s.push_back(' ');
    }
    // A seed stops at 9 digits: 999999999 fits a 32-bit int, so the conversion in FinishTyping
    // cannot overflow.
    for (int k = 0; k <= 9; ++k)
        if (Input::GetKeyDown(static_cast<Key>(static_cast<int>(Key::Alpha0) + k)) && s.size() < kMax &&
            (typing_ == Typing::Name || s.size() < 9))
            s.push_back(static_cast<char>('0' + k));
    if (Input::GetKeyDown(Key::Backspace) && !s.empty()) s.pop_back();
    // Redraws only when the text changed, not on each frame.
    if (s != typed_) {
        typed_ = s;
        ShowTyping();
    }
    if (Input::GetKeyDown(Key::Escape)) {
        typing_ = Typing::None;
        ShowStatus("", "");
    } else if (Input::GetKeyDown(Key::Return)) {
        FinishTyping();
    }
}

void SavesPanel::FinishTyping() {
    const Typing was = typing_;
    // Typing ends whatever happens next, so a refused name has to be started anew with OnRename.
    typing_ = Typing::None;
    if (was == Typing::Seed) {
        // An empty entry would make std::stoi throw, so it is turned into 0 directly. Typing "0"
        // also means random, and "007" gives 7.
        seed_ = typed_.empty() ? 0 : std::stoi(typed_);
        const std::string seed = std::to_string(seed_);
        if (seed_ == 0)
            SetText("Form/Seed/Label", "Seed: random", "种子：随机");
        else
            SetText("Form/Seed/Label", "Seed: " + seed, "种子：" + seed);
        ShowStatus("", "");
        return;
    }
    const SaveSlots::Slot* sel = Selected();
    // The selection may have vanished since typing began, and an empty name counts as giving up.
    if (!sel || typed_.empty()) {
        ShowStatus("", "");
        return;
    }
    const std::string from = sel->slot, to = typed_;
    std::string error;
    // Never over another slot: a taken name is refused, not replaced.
    if (SaveSlots::Rename(from, to, &error)) {
        // Loaded data still refers to the old file name, so it is dropped after the rename.
        if (Kestrow::PlayerData::IsLoaded() && Kestrow::PlayerData::FileLoaded() == from)
            Kestrow::PlayerData::Unload();
        // Must be set before Refresh, which would otherwise miss the old name and jump to the
        // first slot.
        selected_ = to;
        ShowStatus("Renamed to '" + to + "'.", "已重命名为“" + to + "”。");
    } else {
        ShowStatus("Not renamed: " + error, "未能重命名：" + error);
    }
    Refresh();
}

void SavesPanel::OnClose() {
    PlayButton();
    UIManager::HidePanel<SavesPanel>();
}
