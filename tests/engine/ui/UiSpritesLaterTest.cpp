#include <gtest/gtest.h>

#include "engine/ui/UiSprites.h"

namespace engine {

// Sheets drawn at start-up cost every program that links them: they are drawn on first use.
TEST(UiSpritesLater, MakerRunsOnceAtFirstUseAndItsSpritesAreFound) {
    int runs = 0;
    UiSprites::AddLater([&runs] {
        ++runs;
        UiSprite s;
        s.name = "Later.Dot";
        s.atlas = UiSprites::AddAtlas("Later", Image());  // makers may use the library themselves
        UiSprites::Add(s);
    });
    EXPECT_EQ(runs, 0);
    ASSERT_NE(UiSprites::Find("Later.Dot"), nullptr);
    EXPECT_NE(UiSprites::Find("White"), nullptr);
    EXPECT_EQ(runs, 1);
    // A sprite added afterwards by name replaces the deferred one, as it would have eagerly.
    UiSprite mine;
    mine.name = "Later.Dot";
    mine.w = 7;
    UiSprites::Add(mine);
    EXPECT_EQ(UiSprites::Find("Later.Dot")->w, 7);
    EXPECT_EQ(runs, 1);
}

}  // namespace engine
