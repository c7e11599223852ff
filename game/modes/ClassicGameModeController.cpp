/*
 * Runs the classic mode on counters kept in preferences, so a special level survives quitting the
 * game. GetLevelTemplate picks a special, surprise or ordinary level, InitializeLevel prepares its
 * balls, holes and page, and the ball events pay rewards until holes or balls run out.
 * NextSpecialLevel then marks the level as played, after which IsSpecialRewardLevel normally reads
 * false although the level is still on screen; inPlay_ covers that gap until ExitSpecialLevel
 * reports the result and triggers the game flow. Buying balls undoes the mark through
 * RevertSpecialLevel.
 */
#include "game/modes/ClassicGameModeController.h"

#include <algorithm>

#include "analytics/events/HyperCasualGameEvents.h"
#include "engine/assets/Template.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "game/basics/SkinShop.h"
#include "game/flow/GameFlow.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNumberDisplay.h"
#include "game/modes/BonusLevelPage.h"
#include "monetization/channel/ChannelAdsManager.h"

using Velkor::Services::ExternalServices::Analytics::COMPLETION_STATUS;
using Velkor::Services::ExternalServices::Analytics::EventParameters;
using Velkor::Services::ExternalServices::Analytics::HyperCasualGameEvents;

namespace {
const auto reg = engine::reflect::Register<ClassicGameModeController, GameModeController>("ClassicGameModeController")
                     .Field("specialLevels", &ClassicGameModeController::specialLevels)
                     .Field("specialLevelCanvas", &ClassicGameModeController::specialLevelCanvas)
                     .Field("surpriseLevelStartIndex", &ClassicGameModeController::surpriseLevelStartIndex)
                     .Field("surpriseLevelsApparitionRates", &ClassicGameModeController::surpriseLevelsApparitionRates)
                     .Field("surpriseLevels", &ClassicGameModeController::surpriseLevels)
                     .Method("ExitSpecialLevel", &ClassicGameModeController::ExitSpecialLevel);

// A stored int with its default, the way every progress value of this mode is kept.
struct StoredInt {
    const char* key;
    int fallback;
    int Get() const { return engine::Prefs::GetInt(key, fallback); }
    void Set(int value) const { engine::Prefs::SetInt(key, value); }
};
// The default is above 0, so the first special level ever played takes the resume path in
// ResumeOrRefill, with its three balls already there.
constexpr StoredInt kBallCount{"SpecialLevelBallCount", ClassicGameModeController::SPECIAL_LEVEL_BALLS};
constexpr StoredInt kSpecialLevelIndex{"SpecialLevelIndex", 0};
constexpr StoredInt kLastSpecialLevelIndex{"LastSpecialLevelIndex", -1};
// The two Tmp values are the undo copies that NextSpecialLevel writes and RevertSpecialLevel reads
// back.
constexpr StoredInt kTmpSpecialLevelIndex{"TmpSpecialLevelIndex", -1};
constexpr StoredInt kTmpLastSpecialLevelIndex{"TmpLastSpecialLevelIndex", -1};
constexpr StoredInt kSurpriseLevelIndex{"SurpriseLevelIndex", 0};
constexpr StoredInt kSurpriseApparitionCount{"SurpriseLevelApparitionCount", 0};
constexpr StoredInt kSurpriseRatesIndex{"SurpriseLevelApparitionRatesIndex", 0};

constexpr const char* kSpecialLevelExitTrigger = "SpecialLevelExit";

// Wraps any index into the list, so a rotation counter can grow without limit. With three entries,
// 7 gives 1; -1 gives -1 % 3 = -1, then 2 after adding the size, where a plain remainder would
// index out of range. An empty list gives null.
engine::Template* Rotation(const std::vector<engine::Ref<engine::Template>>& list, int index) {
    if (list.empty()) return nullptr;
    auto size = static_cast<int>(list.size());
    return list[static_cast<size_t>(((index % size) + size) % size)].Get();
}

}  // namespace

// The clock starts at construction, so each special level needs a new object rather than cleared
// counters.
SpecialLevelData::SpecialLevelData() : _startDateTime(engine::Clock::Current().UtcNowMs()) {}

// The total, not the seconds field of the elapsed time: a 75 s level reports 75, not 15.
int SpecialLevelData::SecondsSinceStart() const {
    // Integer division drops the fraction: 75 900 ms gives 75.
    return static_cast<int>((engine::Clock::Current().UtcNowMs() - _startDateTime) / 1000);
}

int ClassicGameModeController::BallCount() const { return kBallCount.Get(); }
void ClassicGameModeController::SetBallCount(int value) { kBallCount.Set(value); }
int ClassicGameModeController::SpecialLevelIndex() { return kSpecialLevelIndex.Get(); }
void ClassicGameModeController::SetSpecialLevelIndex(int value) { kSpecialLevelIndex.Set(value); }
int ClassicGameModeController::LastSpecialLevelIndex() { return kLastSpecialLevelIndex.Get(); }
void ClassicGameModeController::SetLastSpecialLevelIndex(int value) { kLastSpecialLevelIndex.Set(value); }
int ClassicGameModeController::TmpSpecialLevelIndex() { return kTmpSpecialLevelIndex.Get(); }
void ClassicGameModeController::SetTmpSpecialLevelIndex(int value) { kTmpSpecialLevelIndex.Set(value); }
int ClassicGameModeController::TmpLastSpecialLevelIndex() { return kTmpLastSpecialLevelIndex.Get(); }
void ClassicGameModeController::SetTmpLastSpecialLevelIndex(int value) { kTmpLastSpecialLevelIndex.Set(value); }
int ClassicGameModeController::SurpriseLevelIndex() { return kSurpriseLevelIndex.Get(); }
void ClassicGameModeController::SetSurpriseLevelIndex(int value) { kSurpriseLevelIndex.Set(value); }
int ClassicGameModeController::SurpriseLevelApparitionCount() { return kSurpriseApparitionCount.Get(); }
void ClassicGameModeController::SetSurpriseLevelApparitionCount(int value) { kSurpriseApparitionCount.Set(value); }
int ClassicGameModeController::SurpriseLevelApparitionRatesIndex() const { return kSurpriseRatesIndex.Get(); }

void ClassicGameModeController::SetSurpriseLevelApparitionRatesIndex(int value) {
    // For an empty list last is -1 and the outer max still stores 0; std::clamp would not allow
    // bounds of 0 and -1. Once the last rate is reached, it stays in use for every later surprise.
    int last = static_cast<int>(surpriseLevelsApparitionRates.size()) - 1;
    kSurpriseRatesIndex.Set(std::max(0, std::min(value, last)));
}

int ClassicGameModeController::CurrentLevelApparitionRate() const {
    if (surpriseLevelsApparitionRates.empty()) return 0;
    // Clamped again on reading, because the stored index may come from a time when the rates list
    // was longer.
    int index = std::clamp(SurpriseLevelApparitionRatesIndex(), 0, static_cast<int>(surpriseLevelsApparitionRates.size()) - 1);
    return surpriseLevelsApparitionRates[static_cast<size_t>(index)];
}

// The channel's switch forces a special level whatever the index. Otherwise a batch multiple is
// special until it is recorded as played: with batches of 5, level 10 is special while the last
// index is 5 and ordinary once it is 10. The default of -1 equals no multiple, so it blocks
// nothing.
bool ClassicGameModeController::IsSpecialRewardLevel() const {
    if (ChannelAdsManager::isSpecialRewardLevel) return true;
    int index = LevelIndex();
    return index != 0 && index % LEVEL_COLOR_BATCH_SIZE == 0 && LastSpecialLevelIndex() != index;
}

SpecialLevelPage* ClassicGameModeController::Page() const {
    // A cast across to an interface that Behaviour does not derive from, hence dynamic_cast. It
    // gives null when no screen is set or the screen does not implement the page, so each caller
    // tests the result.
    return dynamic_cast<SpecialLevelPage*>(specialLevelCanvas.Get());
}

// The counters exist from the special level's preparation; a level made special later (the
// debug switch, more balls bought) starts counting on first use.
SpecialLevelData& ClassicGameModeController::Data() {
    if (!specialLevelData_) specialLevelData_ = std::make_unique<SpecialLevelData>();
    return *specialLevelData_;
}

// The handlers capture this, so they must be dropped in OnDisable; otherwise they could run on a
// disabled or destroyed component, and enabling again would add them twice.
void ClassicGameModeController::OnEnable() {
    GameModeController::OnEnable();
    classicSubscriptions_.Add(GameEvents::OnClickedGetMoreBalls, [this] { OnClickedGetMoreBalls(); });
    classicSubscriptions_.Add(GameEvents::OnClickedSpecialLevelNoThanks, [this] { ExitSpecialLevel(false); });
    classicSubscriptions_.Add(GameEvents::OnGameModeChanged, [this](GameMode) { OnGameModeChanged(); });
}

void ClassicGameModeController::OnDisable() {
    GameModeController::OnDisable();
    classicSubscriptions_.Clear();
}

// The page starts closed. The level manager may have prepared a special level before this
// component's start (the scene decides the order); its page stays open.
void ClassicGameModeController::Start() {
    if (pageOpenedForLevel_) return;
    if (SpecialLevelPage* page = Page()) page->CloseImmediate();
}

// Choosing has side effects: a call that gets past the special-level test moves the surprise
// counters, so call it once per level loaded. With a rate of 3 and a count of 0, two ordinary
// levels raise the count to 2 and the third choice is the surprise. Special levels return first
// and leave the count alone.
engine::Template* ClassicGameModeController::GetLevelTemplate() {
    if (IsSpecialRewardLevel() && !specialLevels.empty()) return GetSpecialLevel();
    if (LevelIndex() >= surpriseLevelStartIndex && !surpriseLevels.empty() && !surpriseLevelsApparitionRates.empty()) {
        if (CurrentLevelApparitionRate() == SurpriseLevelApparitionCount() + 1) return NextSurpriseLevel();
        SetSurpriseLevelApparitionCount(SurpriseLevelApparitionCount() + 1);
    }
    return GameModeController::GetLevelTemplate();
}

engine::Template* ClassicGameModeController::GetSpecialLevel() const {
    // Reading does not advance the rotation, so a special level resumed after a quit gets the same
    // template. NextSpecialLevel moves it on.
    return Rotation(specialLevels, SpecialLevelIndex());
}

engine::Template* ClassicGameModeController::NextSurpriseLevel() {
    engine::Template* surprise = Rotation(surpriseLevels, SurpriseLevelIndex());
    SetSurpriseLevelIndex(SurpriseLevelIndex() + 1);
    SetSurpriseLevelApparitionRatesIndex(SurpriseLevelApparitionRatesIndex() + 1);
    // -1: the surprise itself is the first of the next run of choices.
    SetSurpriseLevelApparitionCount(-1);
    engine::Debug::Log("Loading surprise level.");
    return surprise;
}

// The order matters: ResumeOrRefill sets NeedRecoverSpecialRewardLevel, which
// SpecialLevelInitializeHoles reads to decide whether to load the taken holes. Clearing
// countedAsPlayed_ lets this level move the rotation once. For an ordinary level just inPlay_ is
// reset here; finished_ and the counters keep the values of the last special level.
void ClassicGameModeController::InitializeLevel(LevelController& level) {
    GameModeController::InitializeLevel(level);
    inPlay_ = false;
    if (!IsSpecialRewardLevel()) return;
    ResumeOrRefill(level);
    specialLevelData_ = std::make_unique<SpecialLevelData>();
    countedAsPlayed_ = false;
    SpecialLevelInitializeHoles(&level);
    if (LevelNumberDisplay* counter = level.worldLevelCounter.Get()) counter->SetMode(LevelCounterMode::SpecialLevel);
    finished_ = false;
    inPlay_ = true;
    OpenPage();
}

// Balls left mean a special level left unfinished (the game was quit): it resumes with its
// taken holes. None left starts afresh.
void ClassicGameModeController::ResumeOrRefill(LevelController& level) {
    NeedRecoverSpecialRewardLevel = BallCount() > 0;
    if (NeedRecoverSpecialRewardLevel) return;
    SetBallCount(SPECIAL_LEVEL_BALLS);
    level.ClearHoleProgress();
}

void ClassicGameModeController::OpenPage() {
    // Set even when there is no page, and before the page is touched, so that a later Start does
    // not close what was opened here.
    pageOpenedForLevel_ = true;
    SpecialLevelPage* page = Page();
    if (!page) return;
    page->Open();
    page->ResetBalls();
    page->FlashOpen();
}

void ClassicGameModeController::SpecialLevelInitializeHoles(LevelController* level) {
    if (!level) {
        engine::Debug::LogError("LevelController parameter is null.");
        return;
    }
    // Without a shop every hole pays coins.
    SkinShop* shop = SkinShop::Service();
    if (shop && shop->HasUnlockableSkinsLeft(SPECIAL_SKIN_PAGE)) {
        // The skin goes to a single hole. With no Hard hole or no skin to give, the rewards stay
        // as the level defines them.
        HoleController* hardest = FindHardestHole(level->Holes);
        SkinItem* skin = hardest ? shop->GetRandomUnlockableSkin(SPECIAL_SKIN_PAGE) : nullptr;
        if (skin) {
            hardest->HoleRewardType = HoleRewardType::Skin;
            hardest->SkinShopItem = SkinShop::HandleOf(skin);
        }
    }
    for (auto& hole : level->Holes) {
        if (!hole) continue;
        hole->HasSpecialReward = true;
        // The view is refreshed after the reward type and skin are assigned above, so it can show
        // the final reward.
        hole->UpdateView();
    }
    // Stored progress is applied last, on top of holes that are already set up.
    if (NeedRecoverSpecialRewardLevel) level->LoadHoleProgress();
}

HoleController* ClassicGameModeController::FindHardestHole(const std::vector<engine::Ref<HoleController>>& holes) {
    // Takes the first Hard hole in list order, skipping empty handles; further Hard holes are
    // ignored.
    auto hard = std::find_if(holes.begin(), holes.end(),
                             [](const auto& h) { return h && h->difficultyType == HoleDifficultyType::Hard; });
    if (hard != holes.end()) return hard->Get();
    engine::Debug::LogError("Did not find any hole tagged as 'Hard'.");
    return nullptr;
}

void ClassicGameModeController::_OnLaunchedBall() {
    if (!IsSpecialRewardLevel()) return;
    Data().BallsLaunched += 1;
    // The ball is spent at launch, not on landing: three launches take the count from 3 to 0 while
    // the third ball is still moving. The hole or miss handler that follows finds 0 and ends the
    // level, and quitting in mid-flight does not give the ball back.
    SetBallCount(BallCount() - 1);
    if (SpecialLevelPage* page = Page()) page->RemoveNextBall();
}

void ClassicGameModeController::_OnBallEnteredHole(LevelController* level, HoleController* hole, bool& winLevel,
                                                   bool& customAnalytics) {
    // A taken hole may keep its trigger while it disappears: it has paid, and it cannot win
    // the level either (a special level counted as played while its skin pop-up is up reads
    // as an ordinary level).
    if (hole && !hole->IsActive) {
        winLevel = false;
        customAnalytics = true;
        return;
    }
    if (!IsSpecialRewardLevel()) {
        winLevel = true;
        customAnalytics = false;
        return;
    }
    // A special level never wins through the base class's result; it ends through
    // ExitSpecialLevel, which sends its own report.
    winLevel = false;
    customAnalytics = true;
    if (!hole || !hole->HasSpecialReward) return;
    bool skinPopupShown = PayReward(*hole);
    HandleBallInHoleData(*hole);
    if (level) level->DisableHole(hole);
    // Tested after DisableHole, so the hole just taken no longer counts, and before the ball
    // count, so a last ball that takes the last hole finishes the level instead of showing the
    // no-more-balls pop-up.
    if (level && level->ActiveHoleCount() == 0) {
        // Balls and holes are reset together: a count above 0 makes the next special level load
        // stored hole progress, which must be empty by then.
        SetBallCount(SPECIAL_LEVEL_BALLS);
        level->ClearHoleProgress();
        finished_ = true;
        if (!skinPopupShown) {
            ExitSpecialLevel(true);
            // Returns before the ball reset below, because the exit has just asked for the ball to
            // be hidden.
            return;
        }
        // The exit waits for the pop-up, but the level counts as played now: quitting the
        // game at the pop-up must not bring the level, and its skin, back at the next start.
        NextSpecialLevel();
    } else if (BallCount() <= 0) {
        OnNoMoreBalls();
    }
    GameEvents::OnResetBallRequested.Raise();
    ReturnToStartView();
}

// The skin is unlocked before the event is raised, so listeners find it already unlocked. The
// result steers the caller: true postpones the exit until the pop-up is left, while coins return
// false and let a finished level exit at once.
bool ClassicGameModeController::PayReward(HoleController& hole) {
    SkinItem* skin = SkinShop::ItemOf(hole.SkinShopItem);
    if (hole.HoleRewardType == HoleRewardType::Skin && skin) {
        skin->Unlock(true);
        GameEvents::OnSkinUnlocked.Raise();
        if (SpecialLevelPage* page = Page()) page->ShowUnlockedSkinPopup(*skin);
        return true;
    }
    if (hole.HoleRewardType == HoleRewardType::Coins)
        InventoryManager::SetCoinAmount(InventoryManager::CoinAmount() + hole.CoinAmount());
    return false;
}

void ClassicGameModeController::HandleBallInHoleData(const HoleController& hole) {
    SpecialLevelData& data = Data();
    data.BallsInHole += 1;
    switch (hole.difficultyType) {
        case HoleDifficultyType::Easy: data.EasyHoleWon = true; return;
        case HoleDifficultyType::Medium: data.MediumHoleWon = true; return;
        case HoleDifficultyType::Hard: data.HardHoleWon = true; return;
    }
    // Reached just for a value outside the three cases, since each of them returns.
    engine::Debug::LogError("Unknown difficulty type.");
}

// Serves both the reset button and the lose trigger. The special-level test comes first because
// OnNoMoreBalls marks the level as played, after which the same test normally fails; asked later,
// it would leave the last miss uncounted.
void ClassicGameModeController::OnBallMissed() {
    if (!IsSpecialRewardLevel()) return;
    if (BallCount() <= 0) OnNoMoreBalls();
    Data().BallsMissed += 1;
}

// The level counts as played before the pop-up shows, so quitting there does not bring it back.
// The ball count stays at 0, which makes the next special level refill in ResumeOrRefill.
void ClassicGameModeController::OnNoMoreBalls() {
    NextSpecialLevel();
    if (SpecialLevelPage* page = Page()) page->ShowNoMoreBallsPopup();
    ChannelAdsManager::showBanner();
}

// The old values are copied before they are overwritten. At level 10 with last index 5 and
// rotation 2, the copies become 5 and 2, and the live values 10 and 3. A second call would copy 10
// and 3 over them and spoil the undo, so countedAsPlayed_ stops it.
void ClassicGameModeController::NextSpecialLevel() {
    if (countedAsPlayed_) return;
    countedAsPlayed_ = true;
    SetTmpLastSpecialLevelIndex(LastSpecialLevelIndex());
    SetTmpSpecialLevelIndex(SpecialLevelIndex());
    SetLastSpecialLevelIndex(LevelIndex());
    SetSpecialLevelIndex(SpecialLevelIndex() + 1);
}

// Valid after NextSpecialLevel has run for the same level, since the copies otherwise belong to an
// earlier one or are still -1. In the example there, 5 and 2 return, level 10 reads as special
// again, and clearing the flag lets it be counted anew.
void ClassicGameModeController::RevertSpecialLevel() {
    SetLastSpecialLevelIndex(TmpLastSpecialLevelIndex());
    SetSpecialLevelIndex(TmpSpecialLevelIndex());
    countedAsPlayed_ = false;
}

// Balls are only bought for the special level under way: once it is left, a refill would
// revert its rotation and turn the classic level that replaced it into an unwinnable one.
void ClassicGameModeController::OnClickedGetMoreBalls() {
    if (!inPlay_) return;
    Data().RewardedsWatched += 1;
    engine::Ref<ClassicGameModeController> self(this);
    ChannelAdsManager::showRewarded(ChannelAdsManager::getMoreBalls, [self](bool watched) {
        // The ad can end after the component is gone or the level has been left, so both are
        // checked again here; an ad not watched changes nothing.
        if (!watched || !self || !self->inPlay_) return;
        GameEvents::OnRewardedWatched.Raise();
        self->SetBallCount(SPECIAL_LEVEL_BALLS);
        if (SpecialLevelPage* page = self->Page()) page->HideNoMoreBallsPopup();
        self->RevertSpecialLevel();
        if (SpecialLevelPage* page = self->Page()) page->ActivateAllBalls();
    });
}

// A special level is left once: a second exit would send a second end report, load another
// level and move the palettes on again.
void ClassicGameModeController::ExitSpecialLevel(bool won) {
    // Asks inPlay_ and not IsSpecialRewardLevel, which usually reads false by now because running
    // out of balls or holes has already marked the level as played. The flag is cleared before any
    // event is raised, so a listener that calls back in returns here.
    if (!inPlay_) return;
    inPlay_ = false;
    NextSpecialLevel();
    if (SpecialLevelPage* page = Page()) page->FlashClose();
    GameEvents::OnHideBallRequested.Raise();
    // Sent before the exit event and the flow trigger, while the counters and the template name
    // still belong to the level being left.
    LaunchSpecialEndGameEvent(won);
    GameEvents::OnExitSpecialLevel.Raise(won);
    if (auto* flow = Velkor::GameFlow::GameFlow::Instance()) flow->SetTrigger(kSpecialLevelExitTrigger);
}

void ClassicGameModeController::LaunchSpecialEndGameEvent(bool won) {
    SpecialLevelData& data = Data();
    EventParameters parameters;
    parameters.Add("BallsLaunched", data.BallsLaunched);
    parameters.Add("BallsMissed", data.BallsMissed);
    parameters.Add("BallsInHole", data.BallsInHole);
    parameters.Add("EasyHoleWon", data.EasyHoleWon);
    parameters.Add("MediumHoleWon", data.MediumHoleWon);
    parameters.Add("HardHoleWon", data.HardHoleWon);
    parameters.Add("RewardedsWatched", data.RewardedsWatched);
    // Measured at the moment of leaving, so time spent at pop-ups is included.
    parameters.Add("TimeSpentSeconds", data.SecondsSinceStart());
    parameters.Add("LevelPrefabName", LevelManager::CurrentLevelTemplateName);
    HyperCasualGameEvents::EndGame(won ? COMPLETION_STATUS::COMPLETE : COMPLETION_STATUS::FAIL, 0, "", 1,
                                   std::move(parameters));
}

// A pending special level is dropped with the mode change: the classic index plays its
// ordinary level on return, and the dropped level's balls and taken holes are not carried
// into the next special level.
void ClassicGameModeController::OnGameModeChanged() {
    if (!IsSpecialRewardLevel()) return;
    inPlay_ = false;
    // Recording the current index as played is what makes IsSpecialRewardLevel treat it as
    // ordinary later. The rotation index is left alone, so the dropped template is still the next
    // special level.
    SetLastSpecialLevelIndex(LevelIndex());
    SetBallCount(SPECIAL_LEVEL_BALLS);
    LevelController::ClearStoredHoleProgress();
}

// A special level reports its place in the rotation and an ordinary one its level index, so the
// two numbers are not comparable.
void ClassicGameModeController::ReportLevelClear() {
    if (IsSpecialRewardLevel())
        ChannelAdsManager::OnLevelClear("luck", SpecialLevelIndex());
    else
        ChannelAdsManager::OnLevelClear("classic", LevelIndex());
}
