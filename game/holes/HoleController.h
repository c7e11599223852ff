#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

enum class HoleDifficultyType { Easy = 0, Medium = 1, Hard = 2 };
enum class HoleRewardType { Coins = 0, Skin = 1 };

// What a hole pays and shows at one difficulty.
struct DifficultyToData {
    HoleDifficultyType difficultyType = HoleDifficultyType::Easy;
    int coinAmount = 0;
    engine::Ref<engine::SceneObject> flagModel;
    engine::Ref<engine::Template> fxTemplate;

    template <class D>
    static void Describe(D& d) {
        d.Field("difficultyType", &DifficultyToData::difficultyType);
        d.Field("coinAmount", &DifficultyToData::coinAmount);
        d.Field("flagModel", &DifficultyToData::flagModel);
        d.Field("fxTemplate", &DifficultyToData::fxTemplate);
    }
};

// A hole of a level: its regular flag, or in a special level the flags of its difficulty
// and the reward it pays.
class HoleController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> specialRewardParent;
    engine::Ref<engine::SceneObject> specialFlagsParent;
    engine::Ref<engine::SceneObject> regularFlag;
    HoleDifficultyType difficultyType = HoleDifficultyType::Easy;
    std::vector<DifficultyToData> difficultyToDatas;
    engine::Ref<engine::SceneObject> coinRewardParent;
    engine::Ref<engine::Text> coinAmountText;
    engine::Ref<engine::SceneObject> skinRewardParent;
    engine::Ref<engine::Image> skinRewardImage;

    // Position among the level's holes and whether it still counts; both set by the level.
    int Index = 0;
    bool IsActive = true;
    bool HasSpecialReward = false;
    // Named after its type, as the level data knows it; hence the qualified type names.
    ::HoleRewardType HoleRewardType = ::HoleRewardType::Coins;
    // The shop item a skin hole pays (a SkinItem), or none.
    engine::Ref<engine::Object> SkinShopItem;

    int CoinAmount() const { return DifficultyTypeToCoinAmount(); }
    int DifficultyTypeToCoinAmount() const;
    void InitializeDefault();
    void HideSpecialRewards();
    void UpdateView();
    void Disappear();

    void Awake() override;

private:
    const DifficultyToData* DataOfDifficulty() const;
    void ShowRewardDisplay();

    // The animation trigger id, hashed once on first use.
    static int _Disappear();
    engine::Ref<engine::Animator> animator_;
};
