// What the player sees, in a real window (run under Xvfb) and in both languages: the island at
// night around a lit campfire, the sea at the island's edge, rain, the rider on his horse,
// feedback toasts and the build preview, with no ad placeholder anywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {
// Every visible text of the interface reply.
std::set<std::string> LookTexts(const Json& ui) {
    // Duplicates collapse in the set, so count() on the result answers 0 or 1, and it matches a
    // whole text, not a part of one. The reply must hold "texts", because operator[] on a const
    // Json does not add a missing key.
    std::set<std::string> out;
    for (const Json& t : ui["texts"]) out.insert(t["text"].get<std::string>());
    return out;
}
bool NoPlaceholder(const Json& ui) {
    for (const Json& t : ui["texts"]) {
        const std::string s = t["text"];
        // rfind with position 0 tests only the start of the text. The space after the word
        // matters: "AD 1" is caught, while "ADD" or "ROAD 1" passes.
        if (s.rfind("AD ", 0) == 0 || s.rfind("广告 ", 0) == 0) return false;
    }
    return true;
}
// Mean brightness, from 0 to 255, of the rectangle from (x0, y0) up to but not including (x1, y1),
// clipped to the picture. The weights add up to 1: a pixel of (100, 50, 20) counts as 30 + 29.5 +
// 2.2 = 61.7.
double Luma(const Shot& s, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(s.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s.w, x1); ++x) {
            // Pixels lie row by row, three bytes each. In a picture 1280 wide, x 10 and y 2 start
            // at byte (2 * 1280 + 10) * 3 = 7710. The cast comes first so that the product is
            // computed as size_t.
            const unsigned char* c = &s.rgb[(static_cast<size_t>(y) * s.w + x) * 3];
            sum += 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
            ++n;
        }
    // A rectangle wholly outside the picture has no pixels and gives 0 instead of a division by
    // zero.
    return n ? sum / n : 0;
}
// LOOK_SHOTS names a folder to keep the screenshots in, to look at them.
void LookKeep(const std::string& file) {
    // Without the variable nothing is copied. The folder must already exist, since copy_file
    // throws rather than create it. Only the file name is kept, so a later run replaces the shots
    // of an earlier one.
    if (const char* keep = std::getenv("LOOK_SHOTS"))
        std::filesystem::copy_file(file,
                                   std::string(keep) + "/" + std::filesystem::path(file).filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
}
// Blue must lead red by more than 50 and green by more than 10, so grey and white fail at any
// brightness. (40, 110, 160) passes; (40, 155, 160) is too green.
bool SeaBlue(int r, int g, int b) { return b > 120 && b > r + 50 && b > g + 10; }
// The game in a window on `scene`, stepped at a fixed rate.
std::vector<std::string> WindowArgs(const std::string& scene) {
    // The step is 1/60 of a second, so the frame counts in the tests are also game time: 90 frames
    // are about 1.5 seconds, whatever the speed of the machine drawing them.
    return {GameProcess::kWindow, "--scene", scene, "--seed", "3", "--fixed-dt", "0.0166667"};
}
// Sends one op and expects it to succeed.
Json OkOp(GameProcess& game, const Json& j) {
    Json r = game.Op(j, 120);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
    // refused op is recorded with both request and reply, and the test goes on with that reply.
    EXPECT_EQ(r["ok"], true) << j.dump() << " -> " << r.dump();
    return r;
}
}  // namespace

TEST(LookWindow, NightFireSeaRainAndRiderInBothLanguages) {
    // The skip returns from the test before the game process is started.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string dir = GameProcess::TempDir("look_world");
    GameProcess game(WindowArgs("LargeMap"), dir);
    auto op = [&](const Json& j) { return OkOp(game, j); };
    // Takes the picture and the interface reply with no step between them, so both describe the
    // same moment. The file must be complete when the screenshot op answers, as it is copied and
    // loaded right after.
    auto shot = [&](const std::string& name) {
        op({{"op", "screenshot"}, {"file", dir + "/" + name + ".png"}});
        LookKeep(dir + "/" + name + ".png");
        Json ui = op({{"op", "ui"}});
        EXPECT_TRUE(NoPlaceholder(ui)) << name << ": an ad placeholder is shown";
        Shot s;
        EXPECT_TRUE(s.Load(dir + "/" + name + ".png")) << name;
        return s;
    };
    // One shot per language, English first. The two frames let the new language reach the screen
    // before the picture. The game is left in Chinese afterwards, which the rest of this test can
    // bear because it checks only pixels and state.
    auto both = [&](const std::string& name) {
        std::vector<Shot> out;
        for (const char* lang : {"en", "zh"}) {
            op({{"op", "language"}, {"lang", lang}});
            op({{"op", "step"}, {"frames", 2}});
            out.push_back(shot(name + "_" + lang));
        }
        return out;
    };
    op({{"op", "step"}, {"frames", 90}});
    op({{"op", "weather"}, {"id", "clear"}});
    const Json start = op({{"op", "state"}});
    const Json p = start["player"]["position"];
    // The campfire is placed relative to this position, so it has to be read after the opening
    // frames and before the player is moved.
    const float px = p[0], py = p[1], pz = p[2];

    // Night: dark away from the fire, lit around it, and the player's shadow falls away from it.
    op({{"op", "place_station"}, {"id", "campfire"}, {"pos", {px + 1.5f, py, pz + 2.5f}}});
    op({{"op", "set_time"}, {"hour", 23}});
    op({{"op", "step"}, {"frames", 200}});
    for (const Shot& s : both("night_fire")) {
        // A ratio and not a fixed brightness: if the dark corner averages 20, the ground by the
        // fire must exceed 32. In a 1280 by 720 shot the lit box is x 600 to 800, y 240 to 400,
        // and the dark one x 0 to 260, y 500 to 630.
        EXPECT_GT(Luma(s, s.w / 2 - 40, s.h / 2 - 120, s.w / 2 + 160, s.h / 2 + 40),
                  1.6 * Luma(s, 0, s.h - 220, 260, s.h - 90))
            << "the ground by the fire is lit, the night beyond is dark";
    }
    // Back to noon before the next pictures. The sea check needs a blue above 120, which a night
    // scene would put at risk.
    op({{"op", "set_time"}, {"hour", 12}});

    // Rain: thin bright streaks over the ground, fading in.
    op({{"op", "weather"}, {"id", "rain"}});
    op({{"op", "step"}, {"frames", 240}});
    // The returned shots are dropped: rain is checked here only for ad placeholders, and its
    // pictures are there to be looked at.
    both("rain");
    op({{"op", "weather"}, {"id", "clear"}});
    // Five seconds of clear weather pass before the sea is measured, so that the rain does not
    // count in its colours.
    op({{"op", "step"}, {"frames", 300}});

    // The island's edge: walk east to the water; the stop stands in the shallows.
    op({{"op", "joystick"}, {"dir", {1, 0}}, {"frames", 1700}});
    const Json edge = op({{"op", "state"}})["player"]["position"];
    EXPECT_GT(edge[0].get<float>(), 90) << "the beach runs past the old wall";
    EXPECT_LT(edge[0].get<float>(), 96) << "the player stops in the shallows";
    // Only the right half of the picture is measured, the side the player walked toward; more than
    // 40 percent of it has to be sea.
    for (const Shot& s : both("sea_edge"))
        EXPECT_GT(s.Fraction(s.w / 2, 0, s.w, s.h, SeaBlue), 0.4) << "sea to the horizon";
    // The rider on his horse, walking along the beach.
    op({{"op", "joystick"}, {"dir", {-1, 0}}, {"frames", 70}});
    // Read again after the walk back: the horse must appear beside the player where he now stands,
    // not at the water's edge.
    const Json at = op({{"op", "state"}})["player"]["position"];
    const float hx = at[0], hz = at[2];
    const Json horse = op({{"op", "spawn_creature"}, {"id", "horse"}, {"pos", {hx, 0.0f, hz + 1.3f}}});
    // The uid from the spawn reply ties the ride to this very horse, whatever other creatures the
    // scene holds.
    op({{"op", "act"}, {"uid", horse["uid"]}, {"action", "Ride"}});
    op({{"op", "step"}, {"frames", 40}});
    op({{"op", "joystick"}, {"dir", {0.2, 1}}, {"frames", 40}});
    both("rider");
    // Asked after both pictures, so a rider who fell off or got down before or during them fails
    // the test.
    const Json riding = op({{"op", "state"}})["player"];
    EXPECT_EQ(riding["riding"], true) << riding.dump();

    op({{"op", "quit"}});
    // Wait gives the exit code of the process, so a crash while shutting down fails the test too,
    // even when every check before it passed.
    EXPECT_EQ(game.Wait(), 0);
}

TEST(LookWindow, PickupAndToolToastsAndTheBuildPreviewInBothLanguages) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string dir = GameProcess::TempDir("look_toasts");
    GameProcess game(WindowArgs("Island"), dir);
    auto op = [&](const Json& j) { return OkOp(game, j); };
    // Unlike its namesake in the test above, this one returns the texts shown at the moment of the
    // picture and leaves the pixels alone.
    auto shot = [&](const std::string& name) {
        op({{"op", "screenshot"}, {"file", dir + "/" + name + ".png"}});
        LookKeep(dir + "/" + name + ".png");
        const Json ui = op({{"op", "ui"}});
        EXPECT_TRUE(NoPlaceholder(ui)) << name << ": an ad placeholder is shown";
        return LookTexts(ui);
    };
    op({{"op", "new_game"}, {"slot", "w"}});
    op({{"op", "step"}, {"frames", 30}});

    // A tree tapped with bare hands says what it needs, in the language of the moment.
    op({{"op", "tap_world"}, {"pos", {3.8, 2.9, -42.0}}});
    op({{"op", "step"}, {"frames", 10}});
    // The game has to start in English for this first check, as no language has been set yet.
    EXPECT_TRUE(shot("needs_axe_en").count("You need an axe to chop this"));
    // There is no second tap: the toast already on screen has to change its language, and it must
    // still be up after these frames.
    op({{"op", "language"}, {"lang", "zh"}});
    op({{"op", "step"}, {"frames", 2}});
    EXPECT_TRUE(shot("needs_axe_zh").count("需要斧头才能砍伐"));
    op({{"op", "language"}, {"lang", "en"}});
    op({{"op", "step"}, {"frames", 150}});
    op({{"op", "joystick"}, {"dir", {-0.45, -1}}, {"frames", 125}});  // back to the camp
    op({{"op", "step"}, {"frames", 30}});

    // What a campfire costs lies around the camp: two logs and two stones. Each pickup rises
    // from the player as "+1 ...".
    bool stone_en = false, stone_zh = false;
    for (Json pos :
         {Json{-1.8, 2.05, -47.0}, Json{-0.4, 2.05, -46.4}, Json{1.5, 2.2, -48.2}, Json{2.8, 2.2, -47.2}}) {
        op({{"op", "tap_world"}, {"pos", pos}});
        // At most 60 looks of 4 frames for each item, because a pickup text is on screen only
        // briefly. Once both languages are seen the loop no longer runs, but the taps go on, since
        // the campfire needs all four items.
        for (int f = 0; f < 240 && !(stone_en && stone_zh); f += 4) {
            op({{"op", "step"}, {"frames", 4}});
            // A copy taken before the flags change. English is looked for first and Chinese only
            // after it was found, and the lines below still need the old value: with zh false they
            // set stone_en and then switch the game to Chinese.
            const bool zh = stone_en;
            const std::set<std::string> t = LookTexts(op({{"op", "ui"}}));
            if (t.count(zh ? "+1 石头" : "+1 Stone")) {
                shot(zh ? "pickup_zh" : "pickup_en");
                (zh ? stone_zh : stone_en) = true;
                op({{"op", "language"}, {"lang", zh ? "en" : "zh"}});
                op({{"op", "step"}, {"frames", 1}});
            }
        }
        // Time to finish this pickup before the next tap gives the player a new goal, above all
        // when the loop above ended early.
        op({{"op", "step"}, {"frames", 200}});
    }
    EXPECT_TRUE(stone_en && stone_zh) << "the stone's pickup rose in English and in Chinese";
    // If only the English pickup was seen, the game is still in Chinese here; this gives the next
    // part a known start.
    op({{"op", "language"}, {"lang", "en"}});

    // The campfire's preview: white on free ground, red against the storage chest.
    op({{"op", "key"}, {"key", "C"}, {"down", true}});
    // One frame runs with the key held, so the press and the release do not fall into the same
    // frame.
    op({{"op", "step"}, {"frames", 1}});
    op({{"op", "key"}, {"key", "C"}, {"down", false}});
    op({{"op", "step"}, {"frames", 30}});
    // The order matters: Slot0 names a place in the list and not a recipe, so the category has to
    // be open first. Crafting a campfire enters build mode, which is checked after the clicks.
    for (const char* path : {"GameplayUI/CraftPanel/Categories/Cat5", "GameplayUI/CraftPanel/Recipes/Slot0",
                             "GameplayUI/CraftPanel/Info/CraftButton"}) {
        op({{"op", "click"}, {"path", path}});
        op({{"op", "step"}, {"frames", 35}});
    }
    EXPECT_EQ(op({{"op", "state"}})["player"]["build_mode"], true);
    // Strong red with little green and blue: (200, 60, 60) passes, while white fails on its green
    // and blue.
    auto red = [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; };
    // The finger stays down: lifting it would build the campfire where it is.
    op({{"op", "pointer"}, {"x", 800}, {"y", 250}, {"button", 0}, {"down", true}});
    op({{"op", "step"}, {"frames", 30}});
    for (const char* lang : {"en", "zh"}) {
        op({{"op", "language"}, {"lang", lang}});
        op({{"op", "step"}, {"frames", 2}});
        shot(std::string("preview_white_") + lang);
    }
    // Only the position is sent, with no button, so this is a drag of the finger that is already
    // down.
    op({{"op", "pointer"}, {"x", 985}, {"y", 250}});
    op({{"op", "step"}, {"frames", 30}});
    // Starts with the language the last loop ended on and finishes in English.
    for (const char* lang : {"zh", "en"}) {
        op({{"op", "language"}, {"lang", lang}});
        op({{"op", "step"}, {"frames", 2}});
        shot(std::string("preview_red_") + lang);
    }
    for (const char* lang : {"en", "zh"}) {
        Shot white, redshot;
        ASSERT_TRUE(white.Load(dir + "/preview_white_" + lang + ".png"));
        ASSERT_TRUE(redshot.Load(dir + "/preview_red_" + lang + ".png"));
        // Both boxes are 90 pixels square and centred on the pointer's x: 755 to 845 around 800,
        // and 940 to 1030 around 985. Of their 8100 pixels, fewer than 81 may be red in the first
        // and more than 243 must be in the second. Moving the pointer means moving the boxes.
        EXPECT_LT(white.Fraction(755, 425, 845, 515, red), 0.01) << lang << ": white where it may stand";
        EXPECT_GT(redshot.Fraction(940, 425, 1030, 515, red), 0.03) << lang << ": red where it may not";
    }
    op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(LookWindow, MenuIconsSkinShopAndThePolicyTextWithoutPlaceholders) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string dir = GameProcess::TempDir("look_menu");
    GameProcess game(WindowArgs("mainMenu"), dir);
    auto op = [&](const Json& j) { return OkOp(game, j); };
    // Takes every picture before the caller checks any of them, and ends by setting English again,
    // which the text checks further down rely on.
    auto both = [&](const std::string& name) {
        std::vector<Shot> out;
        for (const char* lang : {"en", "zh"}) {
            op({{"op", "language"}, {"lang", lang}});
            op({{"op", "step"}, {"frames", 2}});
            const std::string file = dir + "/" + name + "_" + lang + ".png";
            op({{"op", "screenshot"}, {"file", file}});
            LookKeep(file);
            EXPECT_TRUE(NoPlaceholder(op({{"op", "ui"}}))) << name << " " << lang << ": an ad placeholder";
            out.emplace_back();
            EXPECT_TRUE(out.back().Load(file));
        }
        op({{"op", "language"}, {"lang", "en"}});
        return out;
    };
    op({{"op", "step"}, {"frames", 60}});
    for (const char* close :
         {"SignPanel/Form/Close", "TurnPanel_New/Form/Close", "HolidayGiftPanel/Form/Close"}) {
        // Sent with game.Op and not op, because a panel that is not open may refuse the click, and
        // that is no failure here.
        game.Op({{"op", "click"}, {"path", close}});
        op({{"op", "step"}, {"frames", 30}});
    }
    op({{"op", "step"}, {"frames", 40}});
    // The buttons' pictures: the gear of Settings is grey on its dark button, with a hole.
    for (const Shot& s : both("menu_icons")) {
        auto grey = [](int r, int g, int b) {
            return r > 120 && std::abs(r - g) < 25 && std::abs(g - b) < 12;
        };
        // Two boxes with the same centre, (87.5, 338). The outer has 3080 pixels and needs more
        // than 770 grey ones; the inner has 240 and must have fewer than 120. A solid grey square
        // would pass the first check and fail the second.
        EXPECT_GT(s.Fraction(60, 310, 115, 366, grey), 0.25) << "the gear is drawn";
        EXPECT_LT(s.Fraction(80, 330, 95, 346, grey), 0.5) << "with a hole in its middle";
    }
    op({{"op", "click"}, {"path", "MainPanel/Form/Shop"}});
    op({{"op", "step"}, {"frames", 60}});
    // Each skin shows the character in its clothes: many colours, not one flat swatch.
    for (const Shot& s : both("skin_shop")) {
        for (int x0 : {246, 471}) {
            std::set<int> colours;
            // Every fourth pixel each way gives 34 * 28 = 952 samples per skin. Nothing is clipped
            // here, so the picture must reach at least x 579 and y 384.
            for (int y = 252; y < 388; y += 4)
                for (int x = x0; x < x0 + 112; x += 4) {
                    const unsigned char* c = &s.rgb[(static_cast<size_t>(y) * s.w + x) * 3];
                    // Each channel is cut to 8 levels and the three are packed into one number, so
                    // slight shading seldom counts as a new colour. (200, 100, 50) gives 6 * 64 +
                    // 3 * 8 + 1 = 409. A flat swatch gives a single number.
                    colours.insert((c[0] / 32) * 64 + (c[1] / 32) * 8 + c[2] / 32);
                }
            EXPECT_GE(colours.size(), 4u) << "skin at x " << x0 << " is drawn as a figure";
        }
    }
    op({{"op", "click"}, {"path", "SkinShopPanel/Form/Close"}});
    op({{"op", "step"}, {"frames", 40}});
    // The privacy screen's "Read the policy" opens the policy itself, in either language.
    op({{"op", "click"}, {"path", "MainPanel/Form/Privacy"}});
    op({{"op", "step"}, {"frames", 10}});
    std::set<std::string> en = LookTexts(op({{"op", "ui"}}));
    op({{"op", "language"}, {"lang", "zh"}});
    op({{"op", "step"}, {"frames", 2}});
    std::set<std::string> zh = LookTexts(op({{"op", "ui"}}));
    bool en_text = false, zh_text = false;
    // The body is searched for a phrase inside any text, while the title below must match a whole
    // text. Both are needed, so a titled but empty screen fails.
    for (const std::string& t : en) en_text |= t.find("keeps your saved games") != std::string::npos;
    for (const std::string& t : zh) zh_text |= t.find("只在本设备上保存") != std::string::npos;
    EXPECT_TRUE(en.count("Privacy policy") && en_text) << "the policy in English";
    EXPECT_TRUE(zh.count("隐私政策") && zh_text) << "the policy in Chinese";
    both("policy");
    op({{"op", "click"}, {"path", "Policy/Form/Close"}});
    op({{"op", "step"}, {"frames", 5}});
    // The game is in English again by now, so a missing title means that the screen is closed and
    // not that it is shown in Chinese.
    EXPECT_FALSE(LookTexts(op({{"op", "ui"}})).count("Privacy policy")) << "closed";
    op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// Toasts at the largest reading size still fit their box, in both languages. Layout needs no
// window.
TEST(LookWindow, ToastsFitAtTheLargestTextSizeInBothLanguages) {
    const std::string dir = GameProcess::TempDir("look_fit");
    // Written before the game starts, so that it is there to be read at startup. The temporary
    // stream closes at the end of this statement, which puts the text on disk.
    std::ofstream(dir + "/settings.json") << R"({"text_size": {"i": 2}})";
    GameProcess game({"--scene", "Island", "--seed", "3"}, dir);
    // No check of "ok" here, because one of the ops below is meant to be refused.
    auto op = [&](const Json& j) { return game.Op(j, 120); };
    auto check = [&](const std::string& what) {
        int seen = 0;
        for (const char* lang : {"en", "zh"}) {
            op({{"op", "language"}, {"lang", lang}});
            op({{"op", "step"}, {"frames", 1}});
            const Json ui = op({{"op", "ui"}});
            for (const Json& t : ui["texts"]) {
                const std::string path = t["path"];
                // Only the toast's label and texts whose path starts with "Rise" are measured; the
                // rest of the interface is passed over.
                if (path != "Toast/Label" && path.rfind("Rise", 0) != 0) continue;
                ++seen;
                EXPECT_FALSE(t["overflow"].get<bool>()) << what << " " << lang << ": " << t.dump();
            }
        }
        // Without this count a run in which no toast appeared would pass, having checked nothing.
        EXPECT_GT(seen, 0) << what << ": no toast shown";
        op({{"op", "language"}, {"lang", "en"}});
    };
    op({{"op", "new_game"}, {"slot", "w"}});
    op({{"op", "step"}, {"frames", 30}});
    op({{"op", "tap_world"}, {"pos", {3.8, 2.9, -42.0}}});
    op({{"op", "step"}, {"frames", 5}});
    check("needs an axe");
    // The first toast gets time to leave, so that the next check measures the new one.
    op({{"op", "step"}, {"frames", 200}});
    // A new game lacks what a torch takes. The refusal is the point: it brings up the toast
    // measured next.
    EXPECT_EQ(op({{"op", "craft"}, {"id", "torch"}})["ok"], false);
    check("not enough materials");
    op({{"op", "step"}, {"frames", 200}});
    op({{"op", "save"}, {"slot", "w"}});
    check("saved");
    op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
