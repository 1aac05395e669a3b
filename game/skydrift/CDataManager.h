#pragma once

#include "game/app/ManagerSingleton.h"
#include "game/skydrift/ChallengeLevelParams.h"
#include "game/skydrift/ConfidenceLevelParams.h"
#include "game/skydrift/StageParams.h"
#include "game/skydrift/TutorialStageParams.h"
#include "game/skydrift/UserEpisodeParams.h"
#include "game/skydrift/UserParams.h"
#include "game/skydrift/UserStage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SkydriftStageInfo;

namespace Skydrift {

// The flight game's view of its stage data: the stage being played, its three screens, its speed
// and survival chance, and the booking of a run. Answers come from the game data and the player
// record when the root manager has them, else from the built-in set below (the manager's template),
// so the flight scene also runs on its own. The first manager ever made stays for the whole run.
class CDataManager : public ManagerSingleton<CDataManager> {
public:
    // Points a clear adds to the stage's challenge, and a failure takes off, within the bands.
    static constexpr std::int64_t kChallengePointsOnClear = 20;
    static constexpr std::int64_t kChallengePointsOnFailure = 10;

    static CDataManager* Instance() { return instance(); }

    std::int32_t maxChallengeLevel = 0;
    std::vector<ChallengeLevelParams> cLevelParams;
    std::vector<StageParams> stageParams;  // entry i is stage i + 1
    std::vector<TutorialStageParams> tutorialStageParams;
    UserParams userParams;
    std::vector<UserStage> userStages;  // entry i is stage i + 1
    std::vector<UserEpisodeParams> userEpisodeParams;  // entry i is episode i + 1
    std::vector<ConfidenceLevelParams> confidenceLevelParams;

    // The stage being played: the record's last game with the root manager, else the built-in one.
    static std::int32_t CurStage();
    static void SetCurStage(std::int32_t stage);
    // Never changed by the game.
    static inline std::int32_t CurScene = 1;

    // The template name of screen 1, 2 or 3 of the current stage; none for other numbers.
    std::optional<std::string> ScreenToBeShown(std::int32_t screen);
    // The current stage's challenge band.
    float ScrollSpeedPerLevel() const { return CurrentBand().scrollSpeed; }
    float ColSurviveChancesPerLevel() const { return CurrentBand().collisionSurviveChances; }
    // The current stage's own scroll factor: 1 on the built-in data.
    float StageScroll() const;

    // The player's values: the record's with the root manager, else the built-in ones. Setting the
    // coins books the difference as free coins; setting the exp goes through the level rules.
    std::int64_t Coins() const;
    void SetCoins(std::int64_t value);
    std::int64_t SilverCoins() const;
    void SetSilverCoins(std::int64_t value);
    std::int64_t ConfidencePoints() const;
    void SetConfidencePoints(std::int64_t value);
    std::int32_t Energy() const { return userParams.energy; }
    std::int32_t RequiredCpForNextScene() const;

    // Books a cleared stage: its clear coins and exp, the run's flowers as exp, and the stage's best
    // coins and flowers. Nothing is written to the backend here; the result does that.
    void AddMinimumOnClear();
    // The run's flowers as exp.
    void AddConfidencePoints();

    // A finished run moves the stage's challenge points, so a player who keeps clearing it meets
    // the faster bands and one who keeps failing falls back.
    void BookChallengePoints(bool cleared);
    // The table's row of a stage; the last row, with a warning, for a stage beyond the table.
    static const SkydriftStageInfo* StageRow(std::int32_t stage);

    void Fields(engine::FieldVisitor& v) override;

protected:
    void Init() override;

private:
    std::optional<std::string> Backend_ScreenToBeShown(std::int32_t screen) const;
    std::optional<std::string> Local_ScreenToBeShown(std::int32_t screen) const;
    ChallengeLevelParams CurrentBand() const;
    UserStage* LocalUserStage(std::int32_t stage);
    const UserStage* LocalUserStage(std::int32_t stage) const;
    UserEpisodeParams* LocalEpisode();

    static inline std::int32_t m_CurStage = 1;
};

} // namespace Skydrift
