/*
 * Checks that a Registry can be walked while its entries come and go. Nodes join through a
 * Membership they hold and leave when they are destroyed. A walk skips entries that died before
 * their turn, and new ones wait until the outermost walk has ended; otherwise the order is the
 * order of joining.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"

using namespace engine;

namespace {
struct Node {
    // Registers its own address, so a node must not be moved or copied after this.
    Node(Registry<Node>& r, std::string n) : name(std::move(n)) { member.Join(r, this); }
    std::string name;
    // Declared after name, so it is destroyed first and the node leaves the registry while its
    // name is still intact.
    Registry<Node>::Membership member;
};

// Nodes owned by name, so destroying one frees its memory: a stale entry would be a use after free.
struct Nodes {
    // Declared before live, so at the end the nodes are destroyed first and leave a registry that
    // still exists.
    Registry<Node> reg;
    std::map<std::string, std::unique_ptr<Node>> live;
    // Using a name again would build the new node first and then destroy the old one.
    Node* Make(const std::string& n) { return (live[n] = std::make_unique<Node>(reg, n)).get(); }
    void Kill(const std::string& n) { live.erase(n); }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (Node* x : reg.All()) out.push_back(x->name);
        return out;
    }
};
using Names = std::vector<std::string>;
}  // namespace

TEST(Registry, WalkWhileEntriesCreateAndDestroyOthers) {
    Nodes n;
    for (const char* s : {"a", "b", "c", "d", "e"}) n.Make(s);
    Names seen;
    for (Node* x : n.reg.All()) {
        seen.push_back(x->name);
        if (x->name == "b") {
            n.Kill("a");  // already visited
            n.Kill("d");  // not yet visited: skipped
            n.Make("f");  // waits for the next walk
            n.Make("g");
            n.Kill("g");  // joined and left within the walk: never seen
        }
        // Has to stay the last use of x in the loop body, since the node is freed here.
        if (x->name == "c") n.Kill("c");  // itself
    }
    EXPECT_EQ(seen, (Names{"a", "b", "c", "e"}));
    EXPECT_EQ(n.Names(), (Names{"b", "e", "f"}));
    EXPECT_EQ(n.reg.Count(), 3u);
}

TEST(Registry, NestedWalksHoldAdditionsUntilTheOutermostEnds) {
    Nodes n;
    for (const char* s : {"a", "b", "c"}) n.Make(s);
    Names outer, inner;
    {
        // A named walk can be queried while it runs, and it stays open until the end of the block,
        // beyond the loop itself.
        auto walk = n.reg.All();
        for (Node* x : walk) {
            outer.push_back(x->name);
            if (x->name != "a") continue;
            for (Node* y : n.reg.All()) {
                inner.push_back(y->name);
                if (y->name == "b") n.Kill("b");
            }
            n.Make("d");
            EXPECT_EQ(walk.size(), 2u);  // b left; d waits
            EXPECT_EQ(walk[1]->name, "c");
            // Count includes the waiting d (a, c, d), while the size of the walk does not.
            EXPECT_EQ(n.reg.Count(), 3u);
        }
        EXPECT_EQ(outer, (Names{"a", "c"}));
        EXPECT_EQ(inner, (Names{"a", "b", "c"}));
    }
    EXPECT_EQ(n.Names(), (Names{"a", "c", "d"}));
    EXPECT_EQ(n.reg.All()[2]->name, "d");
}

TEST(Registry, TearDownInAnyOrderKeepsTheRestInJoinOrder) {
    Nodes n;
    Names all;
    for (int i = 0; i < 200; ++i) all.push_back(n.Make(std::to_string(i))->name);
    // The two passes overlap; killing a name that is already gone erases nothing from the map.
    for (int i = 0; i < 200; i += 3) n.Kill(std::to_string(i));   // front to back
    for (int i = 199; i >= 0; i -= 7) n.Kill(std::to_string(i));  // back to front
    Names want;
    for (const std::string& s : all)
        if (n.live.count(s)) want.push_back(s);
    EXPECT_EQ(n.Names(), want);
    EXPECT_EQ(n.reg.All().size(), want.size());
    n.live.clear();
    EXPECT_TRUE(n.reg.All().empty());
    EXPECT_EQ(n.reg.Count(), 0u);
}

TEST(Registry, MembersMayOutliveTheirRegistryAndJoinOnlyOnce) {
    auto reg = std::make_unique<Registry<Node>>();
    Node keep(*reg, "keep");
    // The second Join must not add a second entry, so the count stays at 1.
    keep.member.Join(*reg, &keep);
    EXPECT_EQ(reg->Count(), 1u);
    // The registry goes first here, so the membership must learn of it or the node's destructor
    // would reach into freed memory.
    reg.reset();
    EXPECT_FALSE(keep.member.Joined());  // and its destructor has nothing to leave
}
