#pragma once

#include "game/data/ConfidenceLevelInfo.h"
#include "game/data/ItemCommonInventoryInfo.h"
#include "game/data/user_DataInfo.h"

#include "backend/client/User.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GameDataInfo;

// Holds the player record and owns every rule that changes it: items, the two coin balances,
// confidence exp with its area gate, stage records, and energy with its regeneration timer. Each
// delivery from the database replaces the whole object, so callers read Data afresh instead of keeping
// references into it. Refusals (a spend beyond the balance, an index the tables do not have) change
// nothing and are logged.
class Ctrl_UserData : public engine::Behaviour {
public:
    // Raised on the frame thread whenever the record changes or is replaced (or goes); the bar and
    // the screens showing counters refresh on it.
    static inline engine::Event<> OnUserDataChanged;
    // Once a second while energy regenerates: the time to the next point ("mm:ss"); none when no
    // countdown runs. The bar shows it.
    static inline engine::Event<const std::optional<std::string>&> OnEnergyCountdown;
    // A stage cannot start for lack of energy; the bar opens its refill box.
    static inline engine::Event<> OnEnergyMissing;

    // What this record needs of the backend, which the backend controller carries out: a write of the
    // whole record (after every change that is to be kept) and a log entry.
    engine::Event<> OnUpdateUserData;
    engine::Event<const nlohmann::json&> OnSendLog;

    std::shared_ptr<user_DataInfo> Data;  // absent until the first delivery
    ConfidenceLevelInfo m_confidenceLevel;  // copy of the current level's row, refreshed by GetCurrLev
    bool IsLevHold = false;  // a level-up is held back at an area limit
    std::int32_t m_CoinsADs = 0;  // the advertising service's offer-wall balance
    std::function<void(std::int32_t)> onGetCoinsADs;

    // Where granted random amounts come from: a uniform draw in [low, high], both bounds included.
    static inline std::function<float(float low, float high)> RandomRange;
    static float Random(float low, float high);

    // The signed-in account, handed over by the backend controller whenever it changes.
    void SetAccount(std::optional<backend::client::User> account) { m_account = std::move(account); }
    std::string UID() const;
    const std::optional<backend::client::User>& User() const { return m_account; }
    bool IsAnonymous() const;
    const ConfidenceLevelInfo& CurrConfidenceLevel() const { return m_confidenceLevel; }
    static nlohmann::json SVR_TIME();

    void Start() override;

    // Makes a delivered record Data: the database's value (a record, or text holding one) or its
    // text. A missing episode part, inventory or chapter list comes out empty; null, empty text or
    // "null" in any case makes Data absent. A record that does not parse is logged and leaves Data
    // as it was.
    bool SetUserData(const nlohmann::json& value);
    bool SetUserData(const std::string& json);
    bool SetUserData(const char* json) { return SetUserData(std::string(json)); }
    // Creates the opened-chapters list when absent.
    void Episode1_StorySet();
    // Appends a stage record for every stage table row the record lacks; existing ones stay as they are.
    void Episode1_GameSet();

    // The level whose band holds the record's exp (the last such row), 0 when none does.
    std::int64_t GetCurrLev();
    // The index of the first confidence row whose band holds the exp, or -1.
    std::int32_t GetTempLev(std::int64_t totalexp) const;
    // Sets the total exp `val`, stopping one point short of a level in a new area until the current
    // area's collection is complete; a real level-up raises the energy cap and builds the notice.
    void Epsode1_AddConfidencePoint(std::int64_t val);
    bool Check_Area_LimitCollectionItem(std::int32_t area) const;
    // Stages available: rows of the stage table whose area the record has reached.
    std::int32_t LimitedSkydriftStage() const;

    // A JSON array of items; an empty text does nothing.
    void AddItem(const std::string& itemJson);
    // Grants each entry, then announces the change, writes the record and sends one log.
    void AddItem(const std::vector<ItemCommonInventoryInfo>& items);
    // Uses up `count` of a counted item (bomb, shield, magnet, ...) and writes the record.
    void ConsumeItem(std::int32_t iType, std::int32_t count);
    std::int32_t GetItemCount(std::int32_t iType) const;
    bool EquipItem(std::int32_t iType) const;
    // The amount an entry grants: a random one in its range when Count is 1 and the bounds differ.
    static std::int64_t GrantedAmount(const ItemCommonInventoryInfo& item);

    std::int64_t GetUserCoins() const;
    std::string GetUserCoinsString() const;
    // Spends free coins first, then cash coins. Refuses (false, nothing changes) when the player has
    // fewer coins than asked. Logs; does not write the record (callers do).
    bool ConsumeCoins(std::int64_t value);
    void AddFreeCoins(std::int64_t value);
    void AddCashCoins(std::int64_t value);

    std::string GetDisplayName() const;
    // Asks the ad service for the offer-wall balance; the answer (-1 when it cannot be asked) is kept in
    // m_CoinsADs, the bar refreshes and `callback` hears it.
    void GetCoinsADs(std::function<void(std::int32_t)> callback = {});
    // The area gate of a pending level-up.
    void CheckValid_NextArea(const ConfidenceLevelInfo& currCL,
                             const std::function<void(const ConfidenceLevelInfo&, bool)>& LevUp,
                             const std::function<void()>& LevHold);
    void SetPushMessage(bool isOn);

    // True when the player may start the selected stage (always in the tutorial); updates the cost.
    bool CheckUserEnergy();
    // Pays the selected stage and schedules the full charge; nothing in the tutorial or when short.
    void ConsumeEnergy();
    // Asks for the energy refill box (OnEnergyMissing).
    void MissEnergyMessage();

private:
    bool Replace(const nlohmann::json& document);
    // The regeneration timer: runs as long as this controller, on the server clock.
    engine::Task OnAct_CheckUserEnergyTime();
    // The energy the stored full-charge time says, applied to the record (an elapsed time empties it);
    // true when that changed the record.
    bool DeriveEnergyFromSchedule();
    // Energy granted while a regeneration is scheduled moves the schedule by as many points, so the
    // timer's next derivation keeps it.
    void GrantEnergy(std::int64_t amount);
    void GrantInventoryItem(const ItemCommonInventoryInfo& item, std::int64_t amount, nlohmann::json& log);
    void SendCoinsLog(const char* action, std::int64_t value, std::int64_t beforeCoins, std::int64_t beforeCash);
    // Announces the change, then writes the whole record.
    void WriteRecord();
    void NotifyRecordChanged();

    static const GameDataInfo* GameData();
    std::int64_t SecondsPerEnergy() const;

    std::optional<backend::client::User> m_account;
};
