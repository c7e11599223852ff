#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/modes/GameModeController.h"

class HoleController;
class SkinItem;
class SkinShop;
class SpecialLevelPage;

// The counters of one special level of the classic mode, reported when it ends.
class SpecialLevelData {
public:
    SpecialLevelData();

    int BallsLaunched = 0;
    int BallsMissed = 0;
    int BallsInHole = 0;
    bool EasyHoleWon = false;
    bool MediumHoleWon = false;
    bool HardHoleWon = false;
    int RewardedsWatched = 0;
    int64_t _startDateTime = 0;  // UTC milliseconds

    // Whole seconds since the level started, minutes included.
    int SecondsSinceStart() const;
};

// The classic mode. Besides the ordinary levels it plays a special reward level at every
// positive multiple of 5 (three balls, holes paying coins or a skin) and, from
// surpriseLevelStartIndex on, a surprise level every few levels.
class ClassicGameModeController : public GameModeController {
public:
    static constexpr int SPECIAL_LEVEL_BALLS = 3;
    // The shop page whose skins a special level's Hard hole pays.
    static constexpr int SPECIAL_SKIN_PAGE = 2;

    std::vector<engine::Ref<engine::Template>> specialLevels;
    // The special-level page: a screen that implements SpecialLevelPage.
    engine::Ref<engine::Behaviour> specialLevelCanvas;
    int surpriseLevelStartIndex = 200;
    std::vector<int> surpriseLevelsApparitionRates;
    std::vector<engine::Ref<engine::Template>> surpriseLevels;

    bool NeedRecoverSpecialRewardLevel = false;

    GameMode Mode() const override { return GameMode::classic; }
    bool IsLastLevel() const override { return false; }
    bool IsLastLevelInColorBatch() const override { return IsSpecialRewardLevel(); }

    // Stored progress of the special and surprise levels.
    int BallCount() const;
    void SetBallCount(int value);
    static int SpecialLevelIndex();
    static void SetSpecialLevelIndex(int value);
    static int LastSpecialLevelIndex();
    static void SetLastSpecialLevelIndex(int value);
    static int TmpSpecialLevelIndex();
    static void SetTmpSpecialLevelIndex(int value);
    static int TmpLastSpecialLevelIndex();
    static void SetTmpLastSpecialLevelIndex(int value);
    static int SurpriseLevelIndex();
    static void SetSurpriseLevelIndex(int value);
    static int SurpriseLevelApparitionCount();
    static void SetSurpriseLevelApparitionCount(int value);
    int SurpriseLevelApparitionRatesIndex() const;
    // Kept within the rates list: below 0 reads 0, past the end the last index.
    void SetSurpriseLevelApparitionRatesIndex(int value);
    int CurrentLevelApparitionRate() const;

    bool IsSpecialRewardLevel() const;
    bool Finished() const { return finished_; }
    SpecialLevelData* GetSpecialLevelData() const { return specialLevelData_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    engine::Template* GetLevelTemplate() override;
    void InitializeLevel(LevelController& level) override;
    // Also called by the page when the player leaves the skin pop-up of a finished level.
    void ExitSpecialLevel(bool won);

protected:
    void _OnLaunchedBall() override;
    void _OnClickedResetButton() override { OnBallMissed(); }
    void _OnBallEnteredLoseTrigger() override { OnBallMissed(); }
    void _OnBallEnteredHole(LevelController* level, HoleController* hole, bool& winLevel,
                            bool& customAnalytics) override;
    void ReportLevelClear() override;

private:
    SpecialLevelPage* Page() const;
    SpecialLevelData& Data();
    void ResumeOrRefill(LevelController& level);
    void OpenPage();
    void SpecialLevelInitializeHoles(LevelController* level);
    static HoleController* FindHardestHole(const std::vector<engine::Ref<HoleController>>& holes);
    void HandleBallInHoleData(const HoleController& hole);
    // True when the hole's skin pop-up is now shown.
    bool PayReward(HoleController& hole);
    void OnBallMissed();
    void OnNoMoreBalls();
    void NextSpecialLevel();
    void RevertSpecialLevel();
    engine::Template* GetSpecialLevel() const;
    engine::Template* NextSurpriseLevel();
    void LaunchSpecialEndGameEvent(bool won);
    void OnClickedGetMoreBalls();
    void OnGameModeChanged();

    std::unique_ptr<SpecialLevelData> specialLevelData_;
    bool finished_ = false;
    // The level under way has been counted as played (its rotation moved on); set by the
    // first NextSpecialLevel of a level, so running out of balls and then leaving, or a skin
    // pop-up left after the level was closed, moves the rotation once.
    bool countedAsPlayed_ = false;
    bool pageOpenedForLevel_ = false;
    // A special level has been prepared and not yet left.
    bool inPlay_ = false;
    GameEventSubscriptions classicSubscriptions_;
};
