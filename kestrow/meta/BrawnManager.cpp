#include "kestrow/meta/BrawnManager.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "kestrow/meta/MetaClock.h"

namespace {
using engine::Settings;
struct BrawnManagerCache {
    int coins = 0;
    int brawns = -1;
    std::string brawns_time;
    int64_t next = 0;
};
BrawnManagerCache& BrawnManagerC() {
    static BrawnManagerCache c;
    return c;
}
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX / 2)); }
}  // namespace

int BrawnManager::Brawns() {
    if (BrawnManagerC().brawns == -1) BrawnManagerC().brawns = std::max(0, Settings::GetInt(kBrawns));
    return BrawnManagerC().brawns;
}

void BrawnManager::SetBrawns(int v) {
    BrawnManagerC().brawns = Clamp(v);
    Settings::SetInt(kBrawns, BrawnManagerC().brawns);
    Settings::Save();
}

int BrawnManager::Coins() {
    if (BrawnManagerC().coins == 0) BrawnManagerC().coins = std::max(0, Settings::GetInt(CoinsPPName));
    return BrawnManagerC().coins;
}

void BrawnManager::SetCoins(int v) {
    BrawnManagerC().coins = Clamp(v);
    Settings::SetInt(CoinsPPName, BrawnManagerC().coins);
    Settings::Save();
}

void BrawnManager::AddCoins(int n) { SetCoins(static_cast<int64_t>(Coins()) + n); }
void BrawnManager::DelCoins(int n) { SetCoins(static_cast<int64_t>(Coins()) - n); }

std::string BrawnManager::GetBrawnsTime() {
    if (BrawnManagerC().brawns_time.empty()) BrawnManagerC().brawns_time = Settings::GetString(kBrawnsTime);
    return BrawnManagerC().brawns_time;
}

void BrawnManager::SetBrawnsTime(const std::string& v) {
    BrawnManagerC().brawns_time = v;
    Settings::SetString(kBrawnsTime, v);
    Settings::Save();
}

void BrawnManager::AddBrawns(int n) { SetBrawns(static_cast<int64_t>(Brawns()) + n); }

void BrawnManager::AddBrawnByTime(int64_t n) {
    // Regeneration fills up to the ceiling and no further; stamina above it from rewards stays.
    int b = Brawns();
    if (n <= 0 || b >= BrawnsMax) return;
    SetBrawns(static_cast<int>(std::min<int64_t>(BrawnsMax, b + n)));
}

void BrawnManager::FirstLaunch() {
    if (Settings::GetInt("FirstZelmoValue") != 0) return;
    SetBrawns(BrawnsMax);
    SetBrawnsTime(MetaClock::Format(MetaClock::Now()));
    Settings::SetInt("ZelmoLevel", 1);
    Settings::SetInt("FirstZelmoValue", 1);
    Settings::Save();
}

int64_t BrawnManager::Regenerate(int64_t now) {
    auto start = MetaClock::Parse(GetBrawnsTime());
    if (!start) {
        // No period yet, or text we cannot read: a new period starts now and nothing is granted.
        SetBrawnsTime(MetaClock::Format(now));
        BrawnManagerC().next = 0;
        return 0;
    }
    int64_t elapsed = now - *start;
    if (elapsed < 0) {
        // The clock went back. The period keeps its start, so nothing accrues until the clock
        // passes it again: time already paid for is never paid twice, however the clock is
        // moved back and forth.
        BrawnManagerC().next = 0;
        return 0;
    }
    if (elapsed > BrawnsTime) {
        AddBrawnByTime(elapsed / BrawnsTime);
        SetBrawnsTime(MetaClock::Format(now));
        BrawnManagerC().next = 0;
        return 0;
    }
    BrawnManagerC().next = elapsed;
    return elapsed;
}

int64_t BrawnManager::nextGetBrawnsTime() { return BrawnManagerC().next; }

std::string BrawnManager::TimerText() {
    return std::to_string(BrawnManagerC().next / 60) + ":" + std::to_string(BrawnManagerC().next % 60);
}

bool BrawnManager::SpendForPlay() {
    if (Brawns() <= 0) return false;
    AddBrawns(-1);
    return true;
}

void BrawnManager::ResetCache() { BrawnManagerC() = BrawnManagerCache{}; }
