#pragma once
#include <string>
#include <vector>

#include "kestrow/meta/BasePanel.h"
#include "kestrow/save/SaveSlots.h"

// The Saves page of the main menu: every slot with its details, continue, copy, delete to the
// trash and back, a new game, and a backup of the selected slot previewed and restored.
// Restoring over a slot asks once more before it replaces the slot's file.
class SavesPanel : public BasePanel {
public:
    static constexpr const char* kName = "SavesPanel";
    static constexpr int kRows = 6;

    static void Reflect(engine::TypeBuilder& t);
    void Init() override { Refresh(); }
    // Typing a new name or a seed: letters, digits, space and Backspace; Return takes it,
    // Escape drops it.
    void Update() override;

    void Refresh();
    void OnSelect(int row);
    void OnPage(int step);
    void OnBackup();
    void OnRestore();
    void OnContinue();
    void OnCopy();
    void OnDelete();
    void OnUndelete();
    void OnNew();
    void OnClose();
    void OnRename();
    void OnSeed();

private:
    const Kestrow::SaveSlots::Slot* Selected() const;
    // The picture taken when the selected slot was saved, or a plain box.
    void ShowThumbnail(const Kestrow::SaveSlots::Slot* sel);
    void ShowTyping();
    void FinishTyping();
    void ShowStatus(const std::string& en, const std::string& zh);
    // A name of the form "base 2", "base 3"... that no slot or deleted slot has.
    std::string FreeName(const std::string& base) const;

    std::vector<Kestrow::SaveSlots::Slot> slots_;
    std::vector<Kestrow::SaveSlots::Trashed> trash_;
    std::string selected_;
    int page_ = 0;
    int backup_ = 1;
    bool confirm_restore_ = false;
    enum class Typing { None, Name, Seed } typing_ = Typing::None;
    std::string typed_;
    int seed_ = 0;  // 0: a random one
    std::string thumb_key_ = "-";
};
