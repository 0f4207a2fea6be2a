#pragma once
#include <cstdint>
#include <string>

// Stamina ("Brawns") and revive tickets ("Coins"), kept in the settings store so every saved
// game shares them. Values are cached for the process and flushed after each change.
class BrawnManager {
public:
    static constexpr const char* kBrawns = "Brawns";
    static constexpr const char* kBrawnsTime = "BrawnsTime";
    static constexpr const char* CoinsPPName = "2DReviveTimes";
    static constexpr int BrawnsMax = 10;
    static constexpr int BrawnsTime = 300;  // seconds per stamina point

    static int Brawns();
    static void SetBrawns(int v);
    static int Coins();
    static void SetCoins(int v);
    static void AddCoins(int n);
    static void DelCoins(int n);
    static std::string GetBrawnsTime();
    static void SetBrawnsTime(const std::string& v);
    static void AddBrawns(int n);
    static void AddBrawnByTime(int64_t n);

    // First launch: full stamina, the regeneration clock started, level 1.
    static void FirstLaunch();
    // One regeneration step at `now`. Returns the seconds elapsed in the current period (the
    // timer text).
    static int64_t Regenerate(int64_t now);
    static int64_t nextGetBrawnsTime();
    // "m:s" of the current period, not zero-filled.
    static std::string TimerText();

    // Spends one stamina point to start or restart a game; false (and nothing spent) with none.
    static bool SpendForPlay();

    // Drops the caches, so the next read comes from the store (tests, a store replaced).
    static void ResetCache();
};
