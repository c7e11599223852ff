/*
 * Exercises a palette that keeps material names parallel to materials, together with saves that
 * pair names with colours. Applying a save writes its colours into the Material objects
 * themselves, so the tests read the outcome from the materials rather than from the palette. The
 * selected index is separate state: applying by index moves it, applying by name leaves it alone.
 * The fixture tests start from two prepared saves; the others start from an empty palette or from
 * a data file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/render/Material.h"
#include "engine/testing/Harness.h"
#include "framework/palettes/MaterialPaletteAsset.h"

namespace {

using Velkor::Tools::ColorPaletteSave;
using Velkor::Tools::MaterialPaletteAsset;

const engine::Color kRed{1.f, 0.f, 0.f, 1.f};
const engine::Color kBlue{0.f, 0.f, 1.f, 1.f};
const engine::Color kGreen{0.f, 1.f, 0.f, 1.f};

// A palette over two materials, "Ground" and "Water", with two saves.
struct Palette : ::testing::Test {
    engine::testing::Harness h;
    // The palette is given the addresses of these two members. Declared before it, they are
    // destroyed after it.
    engine::Material ground, water;
    MaterialPaletteAsset palette;
    void SetUp() override {
        palette.AddMaterial("Ground", &ground);
        palette.AddMaterial("Water", &water);
        palette.CreateSave("Day", kRed, {"Ground", "Water", "Ground"});
        // Built by hand without Ground, so that one save leaves a material of the palette
        // unlisted.
        ColorPaletteSave night("Night");
        night.AddMaterial("Water", kBlue);
        palette.saves.push_back(night);
    }
};

TEST_F(Palette, ApplyingASaveRecoloursItsMaterialsAndWhitensTheUnlisted) {
    EXPECT_EQ(palette.saves[0].materialNames.size(), 2u);  // a name listed twice is added once
    EXPECT_TRUE(palette.ApplySave(0));
    EXPECT_EQ(ground.color, kRed);
    EXPECT_EQ(water.color, kRed);
    EXPECT_TRUE(palette.ApplySave("Night"));
    EXPECT_EQ(palette.selectedSave, 0);  // by name: the selection stays
    EXPECT_EQ(water.color, kBlue);
    EXPECT_EQ(ground.color, engine::Color::White());
    EXPECT_FALSE(palette.ApplySave("Dusk"));
    EXPECT_TRUE(palette.ApplySave(1));
    EXPECT_EQ(palette.selectedSave, 1);
    // With two saves the valid indices are 0 and 1. A bad index throws before the selection is
    // touched, so it still reads 1 below, whereas an unknown name just returns false.
    EXPECT_THROW(palette.ApplySave(2), std::out_of_range);
    EXPECT_THROW(palette.ApplySave(-1), std::out_of_range);
    EXPECT_EQ(palette.selectedSave, 1);
}

TEST_F(Palette, AMissingMaterialIsLoggedAndTheOthersStillChange) {
    palette.materialNames.push_back("Sky");  // listed without a material asset
    palette.saves[0].AddMaterial("Sky", kGreen);
    palette.materials[0] = nullptr;  // the ground material went missing
    // Day now names Ground, Water and Sky but holds two colours, so the dropped one is Sky's
    // green. Water, at index 1, still has its red and must receive it, and the call still reports
    // success.
    palette.saves[0].materialColors.pop_back();  // and the colour list fell short of its names
    EXPECT_TRUE(palette.ApplySave(0));
    EXPECT_EQ(water.color, kRed);
    EXPECT_TRUE(h.ConsoleHas("Color Palette: Material `Ground` is null, can't apply color.", engine::LogLevel::Info));
    EXPECT_TRUE(h.ConsoleHas("Color Palette: Material `Sky` is null, can't apply color."));
}

TEST_F(Palette, MaterialsAndSavesStayParallel) {
    engine::Material sky;
    // The name is the key: a second Water is refused even though it brings a different material.
    EXPECT_FALSE(palette.AddMaterial("Water", &sky));
    EXPECT_EQ(palette.materials.size(), 2u);
    EXPECT_TRUE(palette.AddMaterial("Sky", &sky));
    // A new material also enters the saves that already exist, in white, so Night grows from one
    // entry to two.
    EXPECT_EQ(palette.saves[1].materialNames, (std::vector<std::string>{"Water", "Sky"}));
    EXPECT_EQ(palette.saves[1].materialColors.back(), engine::Color::White());

    EXPECT_TRUE(palette.RemoveMaterial("Ground"));
    EXPECT_FALSE(palette.RemoveMaterial("Ground"));
    EXPECT_EQ(palette.GetMaterialNames(), (std::vector<std::string>{"Water", "Sky"}));
    EXPECT_EQ(palette.GetMaterial("Sky"), &sky);
    // Removing Ground at index 0 shifts the later entries down, which moves Water from 1 to 0.
    EXPECT_EQ(palette.GetMaterial(0), &water);
    EXPECT_THROW(palette.GetMaterial("Ground"), std::out_of_range);
    EXPECT_EQ(palette.saves[0].materialNames, (std::vector<std::string>{"Water", "Sky"}));
    EXPECT_EQ(palette.saves[0].materialColors.size(), 2u);

    palette.selectedSave = 1;
    // The copy of save 1 lands at index 2 and becomes the selection. Deleting it sends the
    // selection to 0, not back to the save it was copied from.
    palette.DuplicateCurrentSave("Night copy");
    EXPECT_EQ(palette.selectedSave, 2);
    EXPECT_EQ(palette.GetCurrentSave().name, "Night copy");
    EXPECT_EQ(palette.GetCurrentSave().materialColors, palette.saves[1].materialColors);
    palette.DeleteCurrentSave();
    EXPECT_EQ(palette.selectedSave, 0);
    EXPECT_EQ(palette.saves.size(), 2u);
}

TEST(MaterialPaletteAsset, ValidateMakesAWhiteSaveAndFixesTheSelection) {
    engine::testing::Harness h;
    engine::Material ground, water;
    ground.color = kRed;
    MaterialPaletteAsset palette;
    palette.materialNames = {"Ground", "Water"};
    palette.materials = {&ground, &water};
    EXPECT_EQ(palette.GetCurrentSave().name, "White");  // validated on first use
    EXPECT_EQ(ground.color, kRed);                      // the selection was in range: nothing applied

    palette.CreateSave("Red", kRed, palette.materialNames);
    palette.ApplySave(1);
    // Index 3 lies past the two saves, so Validate resets it to 0 and applies White over the red.
    // Index 1 further down is in range, so the blue set by hand survives.
    palette.selectedSave = 3;
    palette.Validate();
    EXPECT_EQ(palette.selectedSave, 0);
    EXPECT_EQ(ground.color, engine::Color::White());
    palette.selectedSave = 1;
    ground.color = kBlue;
    palette.Validate();
    EXPECT_EQ(ground.color, kBlue);
}

TEST(MaterialPaletteAsset, LoadsFromItsDataFile) {
    engine::testing::Harness h;
    h.SetAssetsRoot(GOLF_TEST_DIR "/framework/palettes/fixtures");
    // The assets root has to be set before this call. The cast yields null for an asset of another
    // type, hence the assertion before the first use.
    auto* palette = dynamic_cast<MaterialPaletteAsset*>(
        engine::Resources::LoadAsset("Palettes/Shop", engine::reflect::Of<MaterialPaletteAsset>()));
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->saves.size(), 2u);
    EXPECT_EQ(palette->saves[1].name, "Gold");
    ASSERT_NE(palette->GetMaterial("Ball"), nullptr);
    EXPECT_TRUE(palette->ApplyCurrentSave());
    EXPECT_EQ(palette->GetMaterial("Ball")->color, (engine::Color{1.f, 0.8f, 0.f, 1.f}));
}

}  // namespace
