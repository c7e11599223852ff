#pragma once
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}

namespace Velkor::Tools {

// The colour a save gives each named material; two parallel lists.
struct ColorPaletteSave {
    ColorPaletteSave() = default;
    explicit ColorPaletteSave(std::string name_) : name(std::move(name_)) {}
    ColorPaletteSave(std::string name_, const engine::Color& color, const std::vector<std::string>& names);

    std::string name;
    std::vector<std::string> materialNames;
    std::vector<engine::Color> materialColors;

    void AddMaterial(const std::string& materialName);
    bool AddMaterial(const std::string& materialName, const engine::Color& color);
    bool RemoveMaterial(const std::string& materialName);
    ColorPaletteSave Clone(const std::string& newName) const;
    // White when the save does not list the name.
    engine::Color ColorOf(const std::string& materialName) const;

    template <class D>
    static void Describe(D& d) {
        d.Field("name", &ColorPaletteSave::name);
        d.Field("materialNames", &ColorPaletteSave::materialNames);
        d.Field("materialColors", &ColorPaletteSave::materialColors);
    }
};

// Named colour sets over a list of material assets. Applying a save recolours the material
// assets themselves, so everything drawn with them changes at once. The skin shop's palette
// asset derives from this one.
class MaterialPaletteAsset : public engine::Asset {
public:
    int selectedSave = 0;
    // Parallel lists: entry i of one belongs to entry i of the other.
    std::vector<std::string> materialNames;
    std::vector<engine::Ref<engine::Material>> materials;
    std::vector<ColorPaletteSave> saves;

    bool AddMaterial(const std::string& name, engine::Material* material);
    bool RemoveMaterial(const std::string& name);

    bool ApplyCurrentSave();
    // Selects the save; an index out of range throws std::out_of_range.
    bool ApplySave(int index);
    // Leaves the selection as it is; false when no save has the name.
    bool ApplySave(const std::string& name);
    // A material missing from the asset is logged and skipped.
    bool ApplySave(const ColorPaletteSave& save);

    void CreateSave(const std::string& name, const std::vector<std::string>* names = nullptr);
    void CreateSave(const std::string& name, const engine::Color& color, const std::vector<std::string>& names);
    void DuplicateCurrentSave(const std::string& name);
    void DeleteCurrentSave();

    std::vector<ColorPaletteSave>& GetSaves() { return saves; }
    std::vector<std::string>& GetMaterialNames() { return materialNames; }
    std::vector<engine::Ref<engine::Material>>& GetMaterials() { return materials; }
    // A name that is not listed throws std::out_of_range.
    engine::Material* GetMaterial(const std::string& name) const;
    engine::Material* GetMaterial(int index) const;
    // Validates first when there is no save; a selection out of range throws.
    ColorPaletteSave& GetCurrentSave();

    // Makes a "White" save when there is none, and selects and applies save 0 when the
    // selection is out of range. Subclasses extend it.
    virtual void Validate();
};

}  // namespace Velkor::Tools
