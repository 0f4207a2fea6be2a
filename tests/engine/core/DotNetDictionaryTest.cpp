/*
 * Checks that DotNetDictionary behaves like the .NET Dictionary where callers can notice it:
 * iteration order after removals, bucket counts as it grows, and the version number that mutations
 * raise. Small cases are traced by hand, and a long pseudo-random run is compared with a plain
 * model of the entries array and its free list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DotNetDictionary.h"

using engine::DotNetDictionary;

namespace {
// Returns the keys in iteration order, which is what most order checks below compare.
template <class M>
std::vector<typename M::key_type> Keys(const M& m) {
    std::vector<typename M::key_type> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    return keys;
}
}  // namespace

TEST(DotNetDictionary, RemovedPlacesAreReusedLastFreedFirst) {
    // add a,b,c; remove b; add d; remove a; remove c; add e; add f -> f, d, e
    DotNetDictionary<std::string, int> m;
    m.Add("a", 1);
    m.Add("b", 2);
    m.Add("c", 3);
    m.Remove("b");
    m.Add("d", 4);
    // Places so far are a0, d1, c2, as d took the one b left. Freeing 0 and then 2 makes e take 2
    // and f take 0, so a walk gives f, d, e.
    m.Remove("a");
    m.Remove("c");
    m.Add("e", 5);
    m.Add("f", 6);
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"f", "d", "e"}));
    EXPECT_EQ(*m.Find("e"), 5);
    EXPECT_EQ(m.Find("a"), nullptr);
    EXPECT_EQ(m.Count(), 3);
}

TEST(DotNetDictionary, OverwriteKeepsPlaceAndAddRefusesDuplicates) {
    DotNetDictionary<int, std::string> m;
    m.Set(5, "five");
    m.Set(1, "one");
    // Replaces the value in place, so 5 stays ahead of 1. The Add below is refused and must leave
    // "one" untouched.
    m.Set(5, "FIVE");
    EXPECT_FALSE(m.Add(1, "uno"));
    EXPECT_EQ(Keys(m), (std::vector<int>{5, 1}));
    EXPECT_EQ(*m.Find(5), "FIVE");
    EXPECT_EQ(*m.Find(1), "one");
}

TEST(DotNetDictionary, HashSizeFollowsDotNetGrowthAndVersionCountsMutations) {
    struct Case {
        int entries;
        int hash_size;
    };
    // A full table grows to the next listed prime from twice its size: the 4th entry turns 3 into
    // 7 (from 6), the 8th turns 7 into 17 (from 14) and the 18th turns 17 into 37 (from 34).
    for (Case c :
         {Case{0, 0}, {1, 3}, {3, 3}, {4, 7}, {5, 7}, {10, 17}, {18, 37}, {100, 197}, {1000, 1931}}) {
        DotNetDictionary<int, int> m;
        // The keys are distinct, so each Add succeeds and raises the version by exactly one.
        for (int i = 0; i < c.entries; ++i) m.Add(i * 7, i);
        EXPECT_EQ(m.HashSize(), c.hash_size) << c.entries << " entries";
        EXPECT_EQ(m.Version(), c.entries);
    }
    DotNetDictionary<int, int> m;
    m.Set(1, 1);
    m.Set(1, 2);  // overwrite counts
    m.Remove(7);  // failed remove does not
    m.Remove(1);
    m.Clear();  // emptied by removals, but its places were used: counts
    // Two Sets, one successful Remove and one Clear make 4.
    EXPECT_EQ(m.Version(), 4);
    m.Clear();  // nothing since the last clear: does not count
    EXPECT_EQ(m.Version(), 4);
    EXPECT_EQ(m.HashSize(), 3);  // an emptied map keeps its buckets
    EXPECT_TRUE(m.Empty());
    m.Reserve(10);  // only a never-filled map takes a capacity
    EXPECT_EQ(m.HashSize(), 3);
    DotNetDictionary<int, int> r;
    r.Clear();  // never held an entry: no change
    EXPECT_EQ(r.Version(), 0);
    r.Reserve(10);
    // Reserve takes the first listed prime not below 10, which is 11; growing entry by entry would
    // have gone from 7 to 17.
    EXPECT_EQ(r.HashSize(), 11);
}

TEST(DotNetDictionary, MatchesAReferenceModelUnderRandomChurn) {
    // A direct model of the .NET entries array, free list and count.
    struct Model {
        std::vector<std::pair<int, bool>> entries;  // key, live
        std::vector<int> free;
        void Add(int k) {
            if (!free.empty()) {
                // The free list is a stack: the place freed last is filled first, and the array
                // grows only when none is free.
                entries[free.back()] = {k, true};
                free.pop_back();
            } else {
                entries.push_back({k, true});
            }
        }
        // Dead entries keep their old key, so the search must check the live flag as well or it
        // could free a place twice.
        void Remove(int k) {
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].second && entries[i].first == k) {
                    entries[i].second = false;
                    free.push_back(static_cast<int>(i));
                    return;
                }
        }
        std::vector<int> Keys() const {
            std::vector<int> r;
            for (auto& e : entries)
                if (e.second) r.push_back(e.first);
            return r;
        }
    };
    Model model;
    DotNetDictionary<int, int> m;
    // Fixed seed and wrapping unsigned arithmetic, so a failure repeats with the same steps.
    uint32_t s = 12345;
    for (int step = 0; step < 20000; ++step) {
        s = s * 1664525u + 1013904223u;
        // Just 300 keys over 20000 steps, so duplicate adds, failed removes and reused places come
        // up often.
        int key = static_cast<int>((s >> 8) % 300);
        if ((s >> 20) % 3 != 0) {
            // The model changes only when the dictionary reports success, because its own Add does
            // not check for duplicates.
            if (m.Add(key, key * 2)) model.Add(key);
        } else if (m.Remove(key)) {
            model.Remove(key);
        }
    }
    EXPECT_EQ(Keys(m), model.Keys());
    // Each value is derived from its key, so a value that ended up in another key's place would
    // show.
    for (int k : model.Keys()) ASSERT_EQ(*m.Find(k), k * 2);
    EXPECT_EQ(m.Count(), static_cast<int>(model.Keys().size()));
}

TEST(DotNetDictionary, StringKeysLookUpByViewAndValuesSurviveChurn) {
    DotNetDictionary<std::string, std::string> m;
    for (int i = 0; i < 200; ++i) m.Set("k" + std::to_string(i), "v" + std::to_string(i));
    // Removes the even numbers, which leaves 100 keys. The inserts before it made the table grow
    // several times, so the values also had to survive that.
    for (int i = 0; i < 200; i += 2) m.Remove("k" + std::to_string(i));
    std::string_view view = "k151";
    ASSERT_NE(m.Find(view), nullptr);
    EXPECT_EQ(*m.Find(view), "v151");
    EXPECT_FALSE(m.Contains("k150"));
    EXPECT_EQ(m.Count(), 100);
}
