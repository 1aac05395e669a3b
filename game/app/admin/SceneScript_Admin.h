#pragma once

#include "game/app/admin/EditedRecord.h"
#include "game/app/admin/OperatorSession.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/IListViewDataSource.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class InputField;
class RecyclingListView;
class RectTransform;
class Text;
class Toggle;
} // namespace engine

namespace Lumivale::Helper {

class ConnectedPlayerRow;
class ItemUserData;

// The operators' player-record editor: signs in with an operator's e-mail account, lists the
// connected players, and opens one player's record as rows to edit and write back, every value in
// the JSON type it had. It talks to the backend on its own session, not through the game's managers.
class SceneScript_Admin final : public engine::Behaviour, public engine::IListViewDataSource {
public:
    engine::Ref<engine::GameObject> stLogin;
    engine::Ref<engine::GameObject> stMain;
    engine::Ref<engine::GameObject> stUserData;
    engine::Ref<engine::GameObject> stLoading;
    engine::Ref<engine::GameObject> stNoRecord;  // the hint while no record is open
    engine::Ref<engine::InputField> if_Email;
    engine::Ref<engine::InputField> if_Pass;
    engine::Ref<engine::InputField> if_UID;
    engine::Ref<engine::Text> text_UID;
    engine::Ref<engine::Text> text_LoginMessage;  // why the last sign-in failed
    engine::Ref<engine::Text> text_Operator;      // who is signed in
    engine::Ref<engine::Text> text_Message;       // the record panel's news: refusals, writes
    engine::Ref<engine::Text> text_Players;       // the connected-players list's count or trouble
    engine::Ref<engine::Text> text_Connected;     // says what toggle_UserConnected shows
    engine::Ref<engine::Toggle> toggle_UserList;
    engine::Ref<engine::Toggle> toggle_UserConnected;
    engine::Ref<engine::RecyclingListView> list_Players;
    engine::Ref<ConnectedPlayerRow> template_Player;
    engine::Ref<ItemUserData> template_ItemUserData;
    engine::Ref<engine::RectTransform> tr_ItemParent;
    float playerRowHeight = 64;
    engine::Color messageColor = engine::Color::FromRgba8(122, 114, 146);
    engine::Color errorColor = engine::Color::FromRgba8(214, 77, 112);

    std::unique_ptr<EditedRecord> dict_user;  // the record being edited, while one is open

    const OperatorSession& Session() const { return m_session; }
    const std::string& CurrentUid() const { return m_uid; }
    const std::vector<std::string>& ConnectedPlayers() const { return m_players; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // Wired in content.
    void OnLgoin_EDITOR();
    void OnBtn_SignOut();
    void OnToggle_UserList(bool on);
    void OnBtn_RefreshUserList();
    void OnBtn_FindUser();
    void OnBtn_ReloadCurrUser();
    void OnBtn_UpdateCurrUser();
    // Opens a player's record by uid (the connected-players rows).
    void OpenPlayer(const std::string& uid);

    // From the record's rows.
    void OnValueEdited(ItemUserData& row, const std::string& text);
    void OnRowOpened(const std::string& path, bool open);
    void OnListAppend(const std::string& path);
    void OnListRemove(const std::string& path);

    int GetNumberOfCells(engine::RecyclingListView& list) override;
    float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
    engine::ListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;

private:
    engine::Task Act_Session();
    engine::Task Act_SignIn(std::string email, std::string password);
    engine::Task Act_ListConnected();
    engine::Task Act_FindUser(std::string uid);
    engine::Task Act_ReadConnected(std::string uid);
    engine::Task Act_WriteRecord(std::string uid, nlohmann::json record);

    void OpenRecord(const std::string& uid, const nlohmann::json& record);
    void CloseRecord();
    void RebuildRows();
    void ShowConnected(bool connected);
    void MarkOpenPlayer();
    void ShowPlayers(std::vector<std::string> uids, const std::string& note);
    void BeginLoading();
    void EndLoading();
    void SetMessage(const std::string& text, bool error);

    OperatorSession m_session;
    std::string m_uid;  // the record shown
    std::vector<std::string> m_players;
    engine::TaskHandle m_listing;
    int m_loading = 0;
};

} // namespace Lumivale::Helper
