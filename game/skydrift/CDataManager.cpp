/*
 * Tells a run its screens, difficulty and scroll, and books coins, confidence and challenge points
 * after it. Most accessors have two sources: the player record and config tables when RootManager
 * exists, the built-in lists otherwise. The current stage number leads to both the stage row and
 * the challenge band. BookChallengePoints moves the stage's points after a run, and CurrentBand
 * reads the result for the next one. Numbers outside a list are mostly met with a nearby entry and
 * a warning, so that play can go on.
 */
#include "game/skydrift/CDataManager.h"

#include "game/skydrift/CGameManager.h"
#include "game/skydrift/CScoreManager.h"
#include "game/skydrift/RootManager.h"

#include "game/app/GameSetting.h"
#include "game/data/ConfigEpisode1Info.h"
#include "game/data/Ctrl_UserData.h"
#include "game/data/user_Episode1.h"
#include "game/ui/GNB.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <fmt/format.h>

namespace Skydrift {

namespace {
// The band a stage's challenge points fall in: the first row holding them, else row 0.
const ChalllengeLevelInfo* BandOf(const std::vector<ChalllengeLevelInfo>& bands, std::int64_t points) {
    // A band includes p_min and excludes p_max, so with bands 0 to 100 and 100 to 200, 100 points
    // fall in the second. The result is null only for an empty list.
    for (const auto& band : bands) {
        if (band.p_min <= points && points < band.p_max) return &band;
    }
    return bands.empty() ? nullptr : &bands.front();
}

// Bands are read every frame by some obstacles: a fallback is said once, not every time it is taken.
void WarnOnce(const std::string& message) {
    // Only the last message is remembered: a repeated one is silent, but two that take turns are
    // logged each time.
    static std::string last;
    if (message != last) engine::Log::Warn("{}", message);
    last = message;
}

// An index into a built-in list; outside it, the nearest end, with a warning.
std::size_t ClampedIndex(std::int32_t index, std::size_t size, const char* list) {
    // The list must not be empty, or size - 1 would wrap around; the callers check that first. In
    // a list of five, index 7 gives 4 and index -1 gives 0. The warning counts entries from 1.
    if (index >= 0 && static_cast<std::size_t>(index) < size) return static_cast<std::size_t>(index);
    WarnOnce(fmt::format("CDataManager: {} has no entry {}; taking its {} one", list, index + 1, index < 0 ? "first" : "last"));
    return index < 0 ? 0 : size - 1;
}

// The result points at one of the strings passed in, so it lasts only as long as the row they
// belong to. Screens other than 1 to 3 give null.
const std::string* ScreenOf(std::int32_t screen, const std::string& one, const std::string& two, const std::string& three) {
    switch (screen) {
    case 1: return &one;
    case 2: return &two;
    case 3: return &three;
    default: return nullptr;
    }
}
} // namespace

void CDataManager::Init() {
    maxChallengeLevel = static_cast<std::int32_t>(cLevelParams.size());
    const ConfigEpisode1Info* tables = RootManager::Tables();
    if (!tables || !tables->ChalllengeLevel) return;
    const auto& bands = *tables->ChalllengeLevel;
    // The built-in bands take the table's values; a table with more bands brings its own entries.
    if (cLevelParams.size() < bands.size()) cLevelParams.resize(bands.size());
    // Built-in bands beyond the table's length keep their own values. challengePoints takes p_max,
    // the band's excluded upper end, which is how BookChallengePoints reads it.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        cLevelParams[i].scrollSpeed = bands[i].multiplSpeed;
        cLevelParams[i].challengePoints = bands[i].p_max;
        cLevelParams[i].collisionSurviveChances = bands[i].undead;
    }
}

std::int32_t CDataManager::CurStage() {
    if (RootManager::Exists()) return static_cast<std::int32_t>(RootManager::Episode1()->lastGameNo);
    return m_CurStage;
}

// The local number is written in both cases, while CurStage reads the record's one whenever
// RootManager exists.
void CDataManager::SetCurStage(std::int32_t stage) {
    m_CurStage = stage;
    if (RootManager::Exists()) RootManager::Episode1()->lastGameNo = stage;
}

std::optional<std::string> CDataManager::ScreenToBeShown(std::int32_t screen) {
    return RootManager::Exists() ? Backend_ScreenToBeShown(screen) : Local_ScreenToBeShown(screen);
}

// Null means there are no rows at all. A stage missing from a table that ends with stage 30 plays
// stage 30.
const SkydriftStageInfo* CDataManager::StageRow(std::int32_t stage) {
    const ConfigEpisode1Info* tables = RootManager::Tables();
    if (!tables || !tables->SkydriftStage || tables->SkydriftStage->empty()) return nullptr;
    const auto& rows = *tables->SkydriftStage;
    for (const auto& row : rows) {
        if (row.no == stage) return &row;
    }
    WarnOnce(fmt::format("CDataManager: stage {} is not in the stage table; playing its last stage, {}", stage, rows.back().no));
    return &rows.back();
}

std::optional<std::string> CDataManager::Backend_ScreenToBeShown(std::int32_t screen) const {
    std::int32_t stage = CurStage();
    const ConfigEpisode1Info& tables = *RootManager::Tables();
    const std::string* name = nullptr;
    // A player still in the tutorial flies the tutorial's screens.
    if (CGameManager::isTutorial && tables.SkydriftTutorial && !tables.SkydriftTutorial->empty()) {
        const auto& rows = *tables.SkydriftTutorial;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.no == stage; });
        // An unknown tutorial stage takes the first row, whereas StageRow takes the last for
        // ordinary stages.
        if (row == rows.end()) row = rows.begin();
        name = ScreenOf(screen, row->Screen1, row->Screen2, row->Screen3);
    } else if (const SkydriftStageInfo* row = StageRow(stage)) {
        // StageRow may have replaced the stage, so the bar shows the number of the row that is
        // really flown.
        stage = static_cast<std::int32_t>(row->no);
        name = ScreenOf(screen, row->Screen1, row->Screen2, row->Screen3);
    } else {
        return std::nullopt;
    }
    if (GNB* bar = GNB::instance()) bar->SetNavigationText(fmt::format("Stage No {0}, Screen {1}", stage, screen));
    if (!name) return std::nullopt;
    return *name;
}

std::optional<std::string> CDataManager::Local_ScreenToBeShown(std::int32_t screen) const {
    // Stages count from 1 and the lists from 0; ClampedIndex handles a stage of 0 or one past the
    // end.
    std::int32_t index = CurStage() - 1;
    const std::string* name = nullptr;
    if (CGameManager::isTutorial) {
        if (tutorialStageParams.empty()) return std::nullopt;
        const auto& entry = tutorialStageParams[ClampedIndex(index, tutorialStageParams.size(), "tutorialStageParams")];
        name = ScreenOf(screen, entry.screenOne, entry.screenTwo, entry.screenThree);
    } else {
        if (stageParams.empty()) return std::nullopt;
        const auto& entry = stageParams[ClampedIndex(index, stageParams.size(), "stageParams")];
        name = ScreenOf(screen, entry.screenOne, entry.screenTwo, entry.screenThree);
    }
    if (!name) return std::nullopt;
    return *name;
}

// With RootManager the band follows from the stage's ChallengeExp; without it, from the level
// stored for the stage. An empty list gives a default-built band, so the caller gets a value
// either way.
ChallengeLevelParams CDataManager::CurrentBand() const {
    if (RootManager::Exists()) {
        const ConfigEpisode1Info& tables = *RootManager::Tables();
        const auto* bands = tables.ChalllengeLevel ? &*tables.ChalllengeLevel : nullptr;
        if (!bands || bands->empty()) {
            WarnOnce("CDataManager: the challenge band table is empty; playing the default band");
            return {};
        }
        const user_SkydriftStageInfo* entry = RootManager::Episode1()->StageRecord(CurStage());
        // A stage without a record plays the first band. BandOf cannot return null here because
        // the empty table was handled above.
        const ChalllengeLevelInfo* band = entry ? BandOf(*bands, entry->ChallengeExp) : &bands->front();
        return {band->multiplSpeed, band->undead, band->p_max};
    }
    if (cLevelParams.empty()) {
        WarnOnce("CDataManager: no built-in challenge bands; playing the default band");
        return {};
    }
    const UserStage* stage = LocalUserStage(CurStage());
    // Levels count from 1, and a missing local stage counts as level 1, the first built-in band.
    std::int32_t level = stage ? stage->challengeLevel : 1;
    return cLevelParams[ClampedIndex(level - 1, cLevelParams.size(), "cLevelParams")];
}

float CDataManager::StageScroll() const {
    const SkydriftStageInfo* row = RootManager::Exists() ? StageRow(CurStage()) : nullptr;
    return row ? row->scroll : 1.f;
}

// The pointer leads into userStages itself, so writing through it changes the stored stage;
// resizing the list would invalidate it.
UserStage* CDataManager::LocalUserStage(std::int32_t stage) {
    if (userStages.empty()) return nullptr;
    return &userStages[ClampedIndex(stage - 1, userStages.size(), "userStages")];
}

const UserStage* CDataManager::LocalUserStage(std::int32_t stage) const {
    // Casting const away lets both overloads share one lookup; the returned pointer is const
    // again, so the caller cannot write through it.
    return const_cast<CDataManager*>(this)->LocalUserStage(stage);
}

UserEpisodeParams* CDataManager::LocalEpisode() {
    if (userEpisodeParams.empty()) return nullptr;
    return &userEpisodeParams[ClampedIndex(userParams.lastEpisode - 1, userEpisodeParams.size(), "userEpisodeParams")];
}

std::int64_t CDataManager::Coins() const {
    if (RootManager::Exists()) return RootManager::UserData()->GetUserCoins();
    return userParams.coins;
}

void CDataManager::SetCoins(std::int64_t value) {
    userParams.coins = value;
    if (!RootManager::Exists()) return;
    Ctrl_UserData* user = RootManager::UserData();
    // The value is a new total, but the user data takes a difference: with 120 coins held, setting
    // 150 passes 30 and setting 100 passes -20.
    user->AddFreeCoins(value - user->GetUserCoins());
}

std::int64_t CDataManager::SilverCoins() const {
    if (RootManager::Exists()) return RootManager::UserData()->Data->hasSilver;
    return userParams.silverCoins;
}

void CDataManager::SetSilverCoins(std::int64_t value) {
    userParams.silverCoins = value;
    if (RootManager::Exists()) RootManager::UserData()->Data->hasSilver = value;
}

std::int64_t CDataManager::ConfidencePoints() const {
    if (RootManager::Exists()) return RootManager::Episode1()->currExp;
    const UserEpisodeParams* episode = const_cast<CDataManager*>(this)->LocalEpisode();
    return episode ? episode->confidencePoints : 0;
}

void CDataManager::SetConfidencePoints(std::int64_t value) {
    if (RootManager::Exists()) {
        RootManager::UserData()->Epsode1_AddConfidencePoint(value);
        return;
    }
    if (UserEpisodeParams* episode = LocalEpisode()) episode->confidencePoints = value;
}

// CurScene is used as an index from 0, so 2 reads the third entry and a number past the end reads
// the last. With no levels at all the requirement is 0.
std::int32_t CDataManager::RequiredCpForNextScene() const {
    if (RootManager::Exists()) {
        const auto& levels = RootManager::Tables()->ConfidenceLevel;
        if (!levels || levels->empty()) return 0;
        return static_cast<std::int32_t>((*levels)[ClampedIndex(CurScene, levels->size(), "ConfidenceLevel")].minExp);
    }
    if (confidenceLevelParams.empty()) return 0;
    return confidenceLevelParams[ClampedIndex(CurScene, confidenceLevelParams.size(), "confidenceLevelParams")].points;
}

// The stage's clear rewards come from its table row and stay 0 without RootManager. The run's
// flowers are added as confidence in both cases.
void CDataManager::AddMinimumOnClear() {
    std::int64_t clearCoins = 0, clearExp = 0;
    CScoreManager* score = CScoreManager::Instance();
    const std::int64_t runCoins = score ? score->TempCoins : 0;
    const std::int64_t runFlowers = score ? score->TempMindFlowers : 0;
    if (RootManager::Exists()) {
        user_Episode1& record = *RootManager::Episode1();
        const auto stage = static_cast<std::int32_t>(record.lastGameNo);
        const auto& rows = RootManager::Tables()->SkydriftStage;
        if (rows) {
            // The stage has to match exactly: unlike StageRow, this lookup does not pay an unknown
            // stage the last row's rewards.
            auto row = std::find_if(rows->begin(), rows->end(), [&](const auto& r) { return r.no == stage; });
            if (row != rows->end()) {
                clearExp = row->ClearExp;
                clearCoins = row->ClearCoins;
            }
        }
        if (user_SkydriftStageInfo* entry = record.StageRecord(stage)) {
            // Only a better run replaces the record: with a best of 40 coins, a run of 25 leaves
            // 40. The run's coins serve this comparison only and are not paid out in this method.
            entry->hightscoreCoins = std::max(entry->hightscoreCoins, runCoins);
            entry->hightscoreFlower = std::max(entry->hightscoreFlower, runFlowers);
        }
    }
    GameSetting::UserAction = fmt::format("AddMinimumOnClear() Stage ClearCoins {}", clearCoins);
    SetCoins(Coins() + clearCoins);
    SetConfidencePoints(ConfidencePoints() + clearExp);
    SetConfidencePoints(ConfidencePoints() + runFlowers);
}

// AddMinimumOnClear already passes on the same flowers, so calling both for one run would count
// them twice.
void CDataManager::AddConfidencePoints() {
    CScoreManager* score = CScoreManager::Instance();
    SetConfidencePoints(ConfidencePoints() + (score ? score->TempMindFlowers : 0));
}

void CDataManager::BookChallengePoints(bool cleared) {
    // Tutorial and endless runs leave the difficulty as it was.
    if (CGameManager::isTutorial || GameSetting::IsEp1_Game_EndlessMode) return;
    std::int64_t step = cleared ? kChallengePointsOnClear : -kChallengePointsOnFailure;
    if (RootManager::Exists()) {
        const auto* bands = RootManager::Tables()->ChalllengeLevel ? &*RootManager::Tables()->ChalllengeLevel : nullptr;
        user_SkydriftStageInfo* entry = RootManager::Episode1()->StageRecord(CurStage());
        if (!entry || !bands || bands->empty()) return;
        // The limits are gathered from every row, so they do not depend on the order of the table.
        std::int64_t low = bands->front().p_min, top = bands->front().p_max;
        for (const auto& band : *bands) {
            low = std::min(low, band.p_min);
            top = std::max(top, band.p_max);
        }
        // p_max is excluded, hence top - 1. With a top of 500, points that would reach 505 stop at
        // 499; at 500 no band would match and BandOf would fall back to the first row.
        entry->ChallengeExp = std::clamp(entry->ChallengeExp + step, low, top - 1);
        // BandOf points into the same table, so the difference is the row's position from 0, and
        // adding 1 makes levels start at 1.
        entry->ChallengeLev = static_cast<std::int64_t>(BandOf(*bands, entry->ChallengeExp) - bands->data()) + 1;
        return;
    }
    UserStage* stage = LocalUserStage(CurStage());
    if (!stage || cLevelParams.empty()) return;
    // Holding the points below the last band's bound means the search that follows stops at the
    // last entry at the latest.
    stage->challengePoints = std::clamp<std::int64_t>(stage->challengePoints + step, 0, cLevelParams.back().challengePoints - 1);
    // The first bound above the points wins: with bounds 100 and 200, both 100 and 150 points
    // select the second entry, level 2.
    auto band = std::find_if(cLevelParams.begin(), cLevelParams.end(),
                             [&](const auto& b) { return stage->challengePoints < b.challengePoints; });
    stage->challengeLevel = static_cast<std::int32_t>(band - cLevelParams.begin()) + 1;
}

void CDataManager::Fields(engine::FieldVisitor& v) {
    v.Field("cLevelParams", cLevelParams);
    v.Field("stageParams", stageParams);
    v.Field("tutorialStageParams", tutorialStageParams);
    v.Field("userParams", userParams);
    v.Field("userStages", userStages);
    v.Field("userEpisodeParams", userEpisodeParams);
    v.Field("confidenceLevelParams", confidenceLevelParams);
}

} // namespace Skydrift
