#pragma once

// Ids of the game's graph; they must match assets/GameFlow/GameFlowGraph.json.
namespace Velkor::Generated {

struct GameStates {
    static constexpr int Home = 1;
    static constexpr int InGame = 2;
    static constexpr int EndWin = 3;
};

// Signed CRC-32 of each trigger's name.
struct GameFlowParameters {
    static constexpr int Win = -2004386410;
    static constexpr int SkipLevel = -1470970611;
    static constexpr int Continue = -359315319;
    static constexpr int Start = 1589148299;
    static constexpr int SpecialLevelExit = 1641679472;
};

}  // namespace Velkor::Generated
