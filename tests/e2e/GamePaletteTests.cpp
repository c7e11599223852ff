/*
 * Checks which colours the scene shows at the start, during a fade and after a mode change. Shown
 * reads the colours in use from the camera and the materials, Of takes the same five from a
 * palette asset, and comparing the two Look values tells which palette is on. The stored palette
 * index and the visible colours are checked apart, since the index moves at once while the colours
 * take time to follow.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"
#include "game/modes/GameModeManager.h"
#include "game/palettes/ColorPalette.h"
#include "game/palettes/ColorPaletteManager.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using e2e::GameSession;
using engine::Prefs;

const ColorPalette& Palette(const std::string& name) {
    return *dynamic_cast<ColorPalette*>(
        engine::Resources::LoadAsset("Palettes/" + name, engine::reflect::Of<ColorPalette>()));
}

engine::Material& MaterialAt(const std::string& path) {
    return *dynamic_cast<engine::Material*>(
        engine::Resources::LoadAsset("Materials/" + path, engine::reflect::Of<engine::Material>()));
}

// The colours the scene takes from a palette: camera, ball, course, walls, cup.
struct Look {
    engine::Color background, ball, fairway, walls, cup;
    // Compares the colours without a tolerance, so a fade has to land on the palette's exact
    // values.
    bool operator==(const Look&) const = default;
};

// Returns a copy of the colours as they are now, so a Look kept from mid-fade does not change
// later. The order must match the fields of Look, and Of must keep the same one.
Look Shown() {
    return {engine::Camera::Main()->backgroundColor, MaterialAt("Ball").color, MaterialAt("Levels/Fairway").color,
            MaterialAt("Levels/Wall").color, MaterialAt("Levels/Cup").color};
}

Look Of(const ColorPalette& p) { return {p.cameraBackground, p.ballAlbedo, p.environmentBlock1, p.obstacles, p.hole}; }

// GoogleTest finds this overload by its name and uses it to print a Look when a comparison fails.
void PrintTo(const Look& l, std::ostream* os) {
    *os << "background " << l.background.r << "," << l.background.g << "," << l.background.b << " ball "
        << l.ball.r << "," << l.ball.g << "," << l.ball.b;
}

// Classic cycles Meadow, Sunset, Night from the stored position.
TEST(GamePalettes, TheStoredPositionPicksThePaletteAtStart) {
    // The position wraps around the three palettes by remainder: 4 and 7 both leave 1, Sunset,
    // while 8 leaves 2, Night.
    for (auto [index, name] : {std::pair{0, "Meadow"}, std::pair{4, "Sunset"}, std::pair{7, "Sunset"}, std::pair{8, "Night"}}) {
        SCOPED_TRACE(index);
        GameSession game;
        // Stored after the session object is made and before Start, which picks the palette.
        Prefs::SetInt("CurrentPaletteIndex", index);
        ASSERT_TRUE(game.Start());
        EXPECT_EQ(Shown(), Of(Palette(name)));
    }
}

TEST(GamePalettes, TheEndOfAColourBatchFadesToTheNextPaletteAndRefusesASecondFade) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    const Look meadow = Of(Palette("Meadow")), sunset = Of(Palette("Sunset"));
    ASSERT_EQ(Shown(), meadow);

    GameEvents::OnClickedNextAfterColorBatch.Raise();
    // The index moves as soon as the event is raised, before the colours have changed.
    EXPECT_EQ(ColorPaletteManager::CurrentPaletteIndex(), 1);
    game.H().Advance(0.15);
    const Look midway = Shown();
    // Differing from both ends shows a blend on its way, not a sudden switch.
    EXPECT_NE(midway.background, meadow.background);
    EXPECT_NE(midway.background, sunset.background);

    // Raised while the first fade is still running: the index goes on to 2, but the colours keep
    // heading for Sunset.
    GameEvents::OnClickedNextAfterColorBatch.Raise();
    EXPECT_TRUE(game.H().ConsoleHas("Cannot do two color transitions at the same time!", engine::LogLevel::Error));
    EXPECT_EQ(ColorPaletteManager::CurrentPaletteIndex(), 2) << "the refused palette is the one the next start shows";
    game.H().Advance(0.3);
    EXPECT_EQ(Shown(), sunset) << "the first fade ends exactly on its palette";
}

// Pipe has a palette of its own; switching to it fades there without moving the cycle, and
// a batch finished in pipe leaves palette and cycle alone.
TEST(GamePalettes, AModeWithItsOwnPaletteKeepsItAndLeavesTheCycleAlone) {
    GameSession game;
    Prefs::SetInt("CurrentPaletteIndex", 1);
    ASSERT_TRUE(game.Start());
    GameModeManager::SetCurrentGameMode(GameMode::pipe);
    EXPECT_EQ(game.LevelName(), "Pipe_01") << "a mode change replaces the level at once";
    game.H().Advance(0.5);
    // Night is position 2 of the cycle as well, so the colours alone do not show that the cycle
    // stood still; the index check below does.
    EXPECT_EQ(Shown(), Of(Palette("Night")));
    GameEvents::OnClickedNextAfterColorBatch.Raise();
    game.H().Advance(0.5);
    EXPECT_EQ(Shown(), Of(Palette("Night")));
    EXPECT_EQ(ColorPaletteManager::CurrentPaletteIndex(), 1);

    // Star takes its colours from the cycle, and the index is still 1, so Sunset returns.
    GameModeManager::SetCurrentGameMode(GameMode::star);
    game.H().Advance(0.5);
    EXPECT_EQ(Shown(), Of(Palette("Sunset"))) << "back on the cycle where it was";
}

}  // namespace
