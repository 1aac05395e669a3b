#pragma once

#include "game/app/ManagerSingleton.h"
#include "game/app/Util.h"
#include "game/data/GameDataInfo.h"

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

class Ctrl_UserData;
class Ctrl_Firebase;
class Ctrl_Scene;
class Ctrl_Ads;

// The root manager: holds the other controllers, the downloaded game data and the server clock.
class MainManager : public ManagerSingleton<MainManager> {
public:
    engine::Ref<Ctrl_UserData> User;
    engine::Ref<Ctrl_Firebase> Firebase;
    std::shared_ptr<const GameDataInfo> GameData;  // empty until the backend delivers it
    engine::Ref<Ctrl_Ads> Ads;
    engine::Ref<Ctrl_Scene> Scene;
    bool m_bInitialized = false;
    DateTime ServerTime{};
    bool m_bGetServerTime = false;

    bool IsInitialized() const { return m_bInitialized; }
    bool CheckLogged() const;
    bool IsAnonymous() const;

    void Fields(engine::FieldVisitor& v) override;

    // Starts the server clock and the backend; calls `callback` (may be empty) once both are ready.
    void OnInitialize(std::function<void()> callback);

    bool CheckActiveService() const;
    std::string GetOpeningYoutube(int idx) const;
    std::string GetUpdateTOS() const;
    std::string GetUpdatePrivacy() const;
    std::string GetBaseS3Region() const;

    void SetDT_Server(const std::string& timestamp);

    // Signs in anonymously unless someone is signed in; then the first scene hears that sign-in is done.
    void OnSingnAnonymous();
    // Posts a report with the device's and the account's details (never its tokens) to the bug-report
    // bot; without a bot token or chat id in the settings it is only logged.
    void SendBugreport(const std::string& message);
    void SendBugreport(nlohmann::json dict, const std::string& message);
    // The report as it is posted.
    nlohmann::json BugReport(nlohmann::json dict, const std::string& message) const;

protected:
    void Init() override;

private:
    engine::Task Act_Initialize(std::function<void()> callback);
    engine::Task Act_FetchServerTime();
    engine::Task Act_TickServerTime();
    std::string RemoteString(const std::string& key) const;
};
