#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameMode.h"

namespace engine {
class Template;
}
class ColorPalette;
class LevelController;
class HoleController;

// One way to play: its own stored progress, the template to play next, the preparation of
// each new level and what a hole, a fall, a reset and a skip mean in it. Every controller
// listens at all times and ignores the bus while another mode is current.
class GameModeController : public engine::Behaviour {
public:
    static constexpr int LEVEL_COLOR_BATCH_SIZE = 5;
    static constexpr int LEVEL_DIFFICULTY_BATCH_SIZE = 4;

    int unlockIndex = 0;
    engine::Ref<ColorPalette> colorPalette;
    std::vector<engine::Ref<engine::Template>> levelTemplates;
    std::vector<engine::Ref<engine::Template>> easyLevelTemplates;
    std::vector<engine::Ref<engine::Template>> hardLevelTemplates;

    // Keys of a mode, usable before (or without) its controller: the manager migrates and
    // unlocks classic through them at start.
    static std::string LevelIndexKeyOf(GameMode mode);
    static std::string UnlockedKeyOf(GameMode mode);
    static std::string ClearedKeyOf(GameMode mode);

    bool Unlocked() const;
    void SetUnlocked(bool value);
    bool Cleared() const;
    void SetCleared(bool value);
    std::string LevelIndexKey() const;
    int LevelIndex() const;
    void SetLevelIndexValue(int value);
    int LevelCount() const;
    virtual bool IsLastLevel() const;
    bool IsProceduralLevel() const;
    int CurrentLevelRelativeIndex() const;
    bool IsIndexHardLevel() const;
    virtual bool IsLastLevelInColorBatch() const;
    virtual GameMode Mode() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    void IncrementIndex();
    void SetLevelIndex(int index);
    virtual engine::Template* GetLevelTemplate();
    virtual void InitializeLevel(LevelController& level);
    engine::Template* GetLevelProcedural(const std::vector<engine::Ref<engine::Template>>& list,
                                         const std::string& keyword);

protected:
    virtual void _OnLaunchedBall() {}
    virtual void _OnClickedResetButton() {}
    virtual void _OnBallEnteredLoseTrigger() {}
    virtual void _OnBallEnteredHole(LevelController* level, HoleController* hole, bool& winLevel,
                                    bool& customAnalytics);
    // The channel's level statistics; only the classic mode reports them, so the base is
    // silent and the classic controller overrides it.
    virtual void ReportLevelClear() {}

    bool IsCurrentMode() const;
    // A shot that did not end the level: the ball to its start, the view to the start camera.
    static void PutBallBack();
    static void ReturnToStartView();

public:
    // How the view returns to the level's start camera; the camera rig sets it.
    static inline std::function<void()> TransitionToStartCamera;

private:
    void OnLaunchedBall();
    void OnBallEnteredHole(HoleController* hole);
    void OnClickedResetButton();
    void OnBallEnteredLoseTrigger();
    void OnClickedSkipLevelButton();
    void LevelStatistics();

    GameEventSubscriptions subscriptions_;
};
