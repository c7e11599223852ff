/*
 * Keeps named colour sets for a list of materials and writes a chosen set into the materials
 * themselves. Names tie the two together: applying walks the asset's names and asks the save for
 * each colour, so a save may list them in another order or lack some. Adding or removing a
 * material on the asset is passed on to its saves. A palette without saves gets its first one from
 * Validate, which GetCurrentSave calls on demand.
 */
#include "framework/palettes/MaterialPaletteAsset.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<MaterialPaletteAsset, engine::Asset>("Velkor.Tools.MaterialPaletteAsset")
                     .Field("selectedSave", &MaterialPaletteAsset::selectedSave)
                     .Field("materialNames", &MaterialPaletteAsset::materialNames)
                     .Field("materials", &MaterialPaletteAsset::materials)
                     .Field("saves", &MaterialPaletteAsset::saves);

// Index of the first equal entry, or -1.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}
}  // namespace

// ---- ColorPaletteSave --------------------------------------------------------------------

ColorPaletteSave::ColorPaletteSave(std::string name_, const engine::Color& color,
                                   const std::vector<std::string>& names)
    : name(std::move(name_)) {
    // Going through AddMaterial keeps both lists in step and drops repeats: the names a, b, a give
    // two entries.
    for (const std::string& n : names) AddMaterial(n, color);
}

void ColorPaletteSave::AddMaterial(const std::string& materialName) { AddMaterial(materialName, engine::Color::White()); }

bool ColorPaletteSave::AddMaterial(const std::string& materialName, const engine::Color& color) {
    // A name already listed keeps the colour it has; the new one is ignored.
    if (IndexOf(materialNames, materialName) >= 0) return false;
    materialNames.push_back(materialName);
    materialColors.push_back(color);
    return true;
}

bool ColorPaletteSave::RemoveMaterial(const std::string& materialName) {
    const int i = IndexOf(materialNames, materialName);
    if (i < 0) return false;
    // The colour list may be the shorter one. With three names and two colours, removing the third
    // name erases no colour, while removing the first erases from both lists so that the rest
    // still match.
    if (static_cast<size_t>(i) < materialColors.size()) materialColors.erase(materialColors.begin() + i);
    materialNames.erase(materialNames.begin() + i);
    return true;
}

ColorPaletteSave ColorPaletteSave::Clone(const std::string& newName) const {
    // The lists are copied as they stand, so a missing colour stays missing in the copy.
    ColorPaletteSave copy(newName);
    copy.materialNames = materialNames;
    copy.materialColors = materialColors;
    return copy;
}

// Saves come from editor data; a colour list shorter than its names reads white for the
// names without a colour rather than reading past its end.
engine::Color ColorPaletteSave::ColorOf(const std::string& materialName) const {
    const int j = IndexOf(materialNames, materialName);
    if (j < 0 || static_cast<size_t>(j) >= materialColors.size()) return engine::Color::White();
    return materialColors[static_cast<size_t>(j)];
}

// ---- MaterialPaletteAsset ----------------------------------------------------------------

bool MaterialPaletteAsset::AddMaterial(const std::string& name, engine::Material* material) {
    if (IndexOf(materialNames, name) >= 0) return false;
    materialNames.push_back(name);
    materials.emplace_back(material);
    // New entries start white, but a save that already lists the name keeps its own colour for it.
    for (ColorPaletteSave& save : saves) save.AddMaterial(name);
    return true;
}

bool MaterialPaletteAsset::RemoveMaterial(const std::string& name) {
    const int i = IndexOf(materialNames, name);
    if (i < 0) return false;
    if (static_cast<size_t>(i) < materials.size()) materials.erase(materials.begin() + i);
    for (ColorPaletteSave& save : saves) save.RemoveMaterial(name);
    // The asset's own entry goes last because the argument may refer to that very string, which
    // the saves still have to compare against.
    materialNames.erase(materialNames.begin() + i);
    return true;
}

bool MaterialPaletteAsset::ApplyCurrentSave() { return ApplySave(selectedSave); }

bool MaterialPaletteAsset::ApplySave(int index) {
    // A negative index is turned into the list's size, so at() rejects it like one past the end:
    // with 3 saves, -1 becomes 3 and throws. This happens before the selection is written, so a
    // failed call leaves it unchanged.
    const ColorPaletteSave& save = saves.at(static_cast<size_t>(index < 0 ? saves.size() : index));
    selectedSave = index;
    return ApplySave(save);
}

bool MaterialPaletteAsset::ApplySave(const std::string& name) {
    // Nothing keeps save names unique; the first match in list order wins.
    for (const ColorPaletteSave& save : saves)
        if (save.name == name) return ApplySave(save);
    return false;
}

bool MaterialPaletteAsset::ApplySave(const ColorPaletteSave& save) {
    for (size_t i = 0; i < materialNames.size(); ++i) {
        // A material list shorter than the names is treated like a null entry. Materials that only
        // the save lists are not touched.
        engine::Material* material = i < materials.size() ? materials[i].Get() : nullptr;
        if (!material) {
            engine::Debug::Log("Color Palette: Material `" + materialNames[i] + "` is null, can't apply color.");
            continue;
        }
        material->color = save.ColorOf(materialNames[i]);
    }
    // Skipped materials do not count as failure, so the result is true even when none could be
    // coloured.
    return true;
}

void MaterialPaletteAsset::CreateSave(const std::string& name, const std::vector<std::string>* names) {
    // Without a list, the save covers the names the asset has at this moment; later ones arrive
    // through the asset's AddMaterial.
    CreateSave(name, engine::Color::White(), names ? *names : materialNames);
}

void MaterialPaletteAsset::CreateSave(const std::string& name, const engine::Color& color,
                                      const std::vector<std::string>& names) {
    // Growing the list may move the saves, so a reference taken earlier from GetCurrentSave must
    // not be used after this.
    saves.emplace_back(name, color, names);
}

void MaterialPaletteAsset::DuplicateCurrentSave(const std::string& name) {
    // The clone is finished before the list grows, since growth could invalidate the reference it
    // is made from. The copy becomes the selection, index 3 when there were 3 saves, but is not
    // applied.
    ColorPaletteSave copy = GetCurrentSave().Clone(name);
    saves.push_back(std::move(copy));
    selectedSave = static_cast<int>(saves.size()) - 1;
}

void MaterialPaletteAsset::DeleteCurrentSave() {
    // An out-of-range selection deletes nothing, yet is still put back to 0 below.
    if (selectedSave >= 0 && static_cast<size_t>(selectedSave) < saves.size()) saves.erase(saves.begin() + selectedSave);
    // Only the selection changes; the materials keep their present colours until a save is
    // applied. If the list is now empty, the next GetCurrentSave calls Validate to refill it.
    selectedSave = 0;
}

engine::Material* MaterialPaletteAsset::GetMaterial(const std::string& name) const {
    const int i = IndexOf(materialNames, name);
    if (i < 0) throw std::out_of_range("no material named \"" + name + "\" in the palette");
    return GetMaterial(i);
}

engine::Material* MaterialPaletteAsset::GetMaterial(int index) const {
    // A negative index throws here the same way as in ApplySave, and so does a listed name whose
    // material entry is missing.
    return materials.at(static_cast<size_t>(index < 0 ? materials.size() : index)).Get();
}

ColorPaletteSave& MaterialPaletteAsset::GetCurrentSave() {
    if (saves.empty()) Validate();
    return saves.at(static_cast<size_t>(selectedSave < 0 ? saves.size() : selectedSave));
}

void MaterialPaletteAsset::Validate() {
    // The save has to exist before the selection is checked. With no saves and a selection of 5,
    // "White" becomes save 0 and is applied; with a selection of 0 it is created but the materials
    // are not recoloured.
    if (saves.empty()) CreateSave("White", &materialNames);
    if (selectedSave < 0 || static_cast<size_t>(selectedSave) >= saves.size()) ApplySave(0);
}

}  // namespace Velkor::Tools
