/*
 * Switches a hole between its regular flag and its special reward display, and plays its vanishing
 * effect. UpdateView reads the reward flag, difficulty, reward type and shop item as they stand,
 * so it has to be called again after they change. Coin amount and coin effect come from the table
 * row of the current difficulty. Scene references are tested before use, so an unassigned one just
 * leaves its part out.
 */
#include "game/holes/HoleController.h"

#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codecs.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/SkinShop.h"
#include "game/camera/EffectsManager.h"

namespace {

const auto reg = engine::reflect::Register<HoleController, engine::Behaviour>("HoleController")
                     .Field("specialRewardParent", &HoleController::specialRewardParent)
                     .Field("specialFlagsParent", &HoleController::specialFlagsParent)
                     .Field("regularFlag", &HoleController::regularFlag)
                     .Field("difficultyType", &HoleController::difficultyType)
                     .Field("difficultyToDatas", &HoleController::difficultyToDatas)
                     .Field("coinRewardParent", &HoleController::coinRewardParent)
                     .Field("coinAmountText", &HoleController::coinAmountText)
                     .Field("skinRewardParent", &HoleController::skinRewardParent)
                     .Field("skinRewardImage", &HoleController::skinRewardImage);

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// On first use rather than at static initialisation, which may run before the engine's hash.
int HoleController::_Disappear() {
    static const int id = engine::Animator::StringToHash("Disappear");
    return id;
}

void HoleController::Awake() { animator_ = GetComponentInChildren<engine::Animator>(true); }

// The first row with the current difficulty wins. The pointer leads into the vector, so it must
// not be kept across a change to the table.
const DifficultyToData* HoleController::DataOfDifficulty() const {
    for (const auto& data : difficultyToDatas)
        if (data.difficultyType == difficultyType) return &data;
    return nullptr;
}

// A difficulty without a row pays 0 coins.
int HoleController::DifficultyTypeToCoinAmount() const {
    const DifficultyToData* data = DataOfDifficulty();
    return data ? data->coinAmount : 0;
}

// Hides the objects only: HasSpecialReward keeps its value, so a later UpdateView shows them again
// if it is true.
void HoleController::InitializeDefault() {
    Show(specialFlagsParent, false);
    Show(specialRewardParent, false);
}

// Clears the flag along with the display, so a later UpdateView cannot bring the reward back. The
// special flags and the regular flag stay as they are until that call.
void HoleController::HideSpecialRewards() {
    HasSpecialReward = false;
    Show(specialRewardParent, false);
}

void HoleController::UpdateView() {
    Show(specialRewardParent, HasSpecialReward);
    Show(specialFlagsParent, HasSpecialReward);
    Show(regularFlag, !HasSpecialReward);
    if (!HasSpecialReward) return;
    // Visits the whole table so that the flag of an earlier difficulty is turned off too: with
    // rows for Easy, Medium and Hard and a Medium hole, the Medium flag is shown and the other two
    // are hidden.
    for (const auto& data : difficultyToDatas) Show(data.flagModel, data.difficultyType == difficultyType);
    ShowRewardDisplay();
}

void HoleController::ShowRewardDisplay() {
    if (HoleRewardType == ::HoleRewardType::Coins) {
        Show(coinRewardParent, true);
        Show(skinRewardParent, false);
        if (coinAmountText) coinAmountText->text = std::to_string(CoinAmount());
        return;
    }
    // A skin reward without its item changes neither display.
    SkinItem* skin = SkinShop::ItemOf(SkinShopItem);
    if (!skin) return;
    Show(coinRewardParent, false);
    Show(skinRewardParent, true);
    if (skinRewardImage) skinRewardImage->sprite = skin->GetSpriteFor(ShopItemStatus::Unlocked);
}

void HoleController::Disappear() {
    // The animator is looked up in Awake; without one the animation is skipped but the reward
    // effect below still plays.
    if (animator_) animator_->SetTrigger(_Disappear());
    if (HoleRewardType == ::HoleRewardType::Coins) {
        const DifficultyToData* data = DataOfDifficulty();
        if (!data || !data->fxTemplate) return;
        engine::SceneObject& fx = engine::Instantiate(*data->fxTemplate, &GetTransform());
        // Set in world terms after parenting, so the effect starts at the hole whatever offset the
        // template's root carries.
        fx.GetTransform().SetPosition(GetTransform().Position());
        return;
    }
    // A skin hole celebrates with the shared confetti, left in the world rather than under the
    // hole, which disappears.
    if (EffectsManager* effects = EffectsManager::Instance()) effects->PlayConfettis(GetTransform().Position(), nullptr);
}
