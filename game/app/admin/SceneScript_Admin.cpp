/*
 * Drives the record editor from sign-in to write-back. Act_Session runs for the life of the scene
 * and switches the panels as the session's signedIn changes; the button handlers check their input
 * and start short tasks for the backend calls. A record that is read becomes dict_user, from which
 * the rows are rebuilt, and edits go back into it until the operator writes it. m_uid says whose
 * record is open, and answers that arrive late are compared with it where they could concern
 * another player. BeginLoading and EndLoading count the running calls behind the shared loading
 * panel.
 */
#include "game/app/admin/SceneScript_Admin.h"

#include "game/app/admin/AdminScreen.h"
#include "game/app/admin/ConnectedPlayerRow.h"
#include "game/app/admin/ItemUserData.h"

#include "backend/client/Database.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cctype>

namespace Lumivale::Helper {

namespace {

using AdminScreen::SetText;
using AdminScreen::Show;
using AdminScreen::Trimmed;

// Accepts the mark as a boolean or as text in any case, so true and "TRUE" both count; a number, a
// null or a missing mark reads as false.
bool IsTrueText(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (!value.is_string()) return false;
    std::string text = value.get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true";
}

} // namespace

void SceneScript_Admin::Fields(engine::FieldVisitor& v) {
    v.Field("stLogin", stLogin);
    v.Field("stMain", stMain);
    v.Field("stUserData", stUserData);
    v.Field("stLoading", stLoading);
    v.Field("stNoRecord", stNoRecord);
    v.Field("if_Email", if_Email);
    v.Field("if_Pass", if_Pass);
    v.Field("if_UID", if_UID);
    v.Field("text_UID", text_UID);
    v.Field("text_LoginMessage", text_LoginMessage);
    v.Field("text_Operator", text_Operator);
    v.Field("text_Message", text_Message);
    v.Field("text_Players", text_Players);
    v.Field("text_Connected", text_Connected);
    v.Field("toggle_UserList", toggle_UserList);
    v.Field("toggle_UserConnected", toggle_UserConnected);
    v.Field("list_Players", list_Players);
    v.Field("template_Player", template_Player);
    v.Field("template_ItemUserData", template_ItemUserData);
    v.Field("tr_ItemParent", tr_ItemParent);
    v.Field("playerRowHeight", playerRowHeight);
    v.Field("messageColor", messageColor);
    v.Field("errorColor", errorColor);
}

void SceneScript_Admin::Awake() {
    // Shown directly, without BeginLoading, so the count stays 0 until an operator's own request;
    // Act_Session takes the panel away.
    Show(stLoading, true);
    Show(stLogin, false);
    Show(stMain, false);
    Show(stUserData, false);
    // Return in the password field signs in; in the uid field it finds the player.
    if (if_Pass) if_Pass->onSubmit.Subscribe(this, [this](const std::string&) { OnLgoin_EDITOR(); });
    if (if_UID) if_UID->onSubmit.Subscribe(this, [this](const std::string&) { OnBtn_FindUser(); });
}

void SceneScript_Admin::Start() {
    if (list_Players) list_Players->SetDataSource(this);
    // Connect comes before the tasks: it sets the auth handle Act_Session waits for and starts
    // feeding the states FollowAccount reads.
    m_session.Connect();
    StartTask(m_session.FollowAccount());
    StartTask(Act_Session());
}

void SceneScript_Admin::OnDestroy() { m_session.Disconnect(); }

// Each round of the loop is one operator's stay: show the login, wait for signedIn, open the main
// panel, wait for the sign-out, then clear up. The handlers never switch to the main panel
// themselves; they change the session and this task follows.
engine::Task SceneScript_Admin::Act_Session() {
    co_await engine::WaitUntil([this] { return m_session.auth != nullptr; });
    if (m_session.auth->CurrentUser()) {
        m_session.SignOut();
        // Waits for both the client and the session's copy, since signedIn changes only once
        // FollowAccount has handled the state. Going on sooner could let the loop take the old
        // sign-in for a new one.
        co_await engine::WaitUntil([this] { return !m_session.auth->CurrentUser() && !m_session.signedIn; });
    }
    while (true) {
        if (if_Pass) if_Pass->SetText("");
        Show(stLogin, true);
        EndLoading();
        co_await engine::WaitUntil([this] { return m_session.signedIn; });
        Show(stLogin, false);
        Show(stMain, true);
        SetText(text_LoginMessage, "");
        SetText(text_Operator, m_session.user ? m_session.user->email : "");
        // Switching the toggle on notifies, and the listing starts from that. A toggle that is
        // already on would not change, so the handler is called directly instead.
        if (toggle_UserList && !toggle_UserList->IsOn()) {
            toggle_UserList->SetIsOn(true);
        } else {
            OnToggle_UserList(true);
        }
        co_await engine::WaitUntil([this] { return !m_session.signedIn; });
        // The record and the player list go with the operator, so the next one to sign in starts
        // with neither.
        CloseRecord();
        ShowPlayers({}, "");
        Show(stMain, false);
    }
}

void SceneScript_Admin::OnLgoin_EDITOR() {
    // Return in the password field also leads here, so a hidden login panel, as while a sign-in is
    // running, means the call is ignored.
    if (!stLogin || !stLogin->ActiveInHierarchy() || !m_session.auth) return;
    std::string email = if_Email ? Trimmed(if_Email->GetText()) : "";
    std::string password = if_Pass ? if_Pass->GetText() : "";
    if (email.empty() || password.empty()) {
        SetText(text_LoginMessage, "Enter the operator's e-mail and password.");
        return;
    }
    Show(stLogin, false);
    BeginLoading();
    StartTask(Act_SignIn(std::move(email), std::move(password)));
}

// Takes its strings by value because the coroutine goes on using them after the caller has
// returned. The password field is emptied whether or not the sign-in succeeds.
engine::Task SceneScript_Admin::Act_SignIn(std::string email, std::string password) {
    auto result = co_await m_session.SignIn(email, password);
    if (if_Pass) if_Pass->SetText("");
    if (result.Ok()) {
        // The session's state change takes it on from here.
        EndLoading();
        co_return;
    }
    engine::Log::Error("operator sign-in failed: {} ({})", result.Error().message, result.Error().code);
    SetText(text_LoginMessage, "Sign-in failed: " + result.Error().message + ".");
    // A failed sign-in leaves signedIn false, so Act_Session is still waiting and will not bring
    // the login panel back; it has to be done here.
    Show(stLogin, true);
    EndLoading();
}

void SceneScript_Admin::OnBtn_SignOut() { m_session.SignOut(); }

void SceneScript_Admin::OnToggle_UserList(bool on) {
    // Stops a listing still under way, so that its answer does not replace the newer list or the
    // switched-off note.
    m_listing.Stop();
    if (!on) {
        ShowPlayers({}, "Switch on to list the connected players.");
        return;
    }
    SetText(text_Players, "Looking for connected players\u2026");
    m_listing = StartTask(Act_ListConnected());
}

void SceneScript_Admin::OnBtn_RefreshUserList() {
    // Turning the toggle on already starts a listing through its notification; calling the handler
    // as well would start a second one.
    if (toggle_UserList && !toggle_UserList->IsOn()) {
        toggle_UserList->SetIsOn(true);
        return;
    }
    OnToggle_UserList(true);
}

engine::Task SceneScript_Admin::Act_ListConnected() {
    if (!m_session.db) co_return;
    const nlohmann::json connected = true;
    auto result = co_await BackendCalls::ReadChildrenEqualTo(m_session.db->Reference("public/users"), "connected", connected);
    if (!result.Ok()) {
        engine::Log::Error("connected players: {} ({})", result.Error().message, result.Error().code);
        ShowPlayers({}, "Could not list the players: " + result.Error().message);
        co_return;
    }
    const nlohmann::json& found = result.Value();
    // No match may come as a null or as an empty object; both mean nobody is connected, not a
    // failure.
    if (!found.is_object() || found.empty()) {
        engine::Log::Info("Not Found");
        ShowPlayers({}, "Nobody is connected.");
        co_return;
    }
    std::vector<std::string> uids;
    // The keys of the answer are the uids, and they alone are kept; the values go to the log.
    for (const auto& [uid, mark] : found.items()) {
        engine::Log::Info("{} : {}", uid, mark.dump());
        uids.push_back(uid);
    }
    std::string count = std::to_string(uids.size()) + (uids.size() == 1 ? " player connected" : " players connected");
    ShowPlayers(std::move(uids), count);
}

// Replaces the list and its note together. m_players has to be set before ReloadData, because the
// list view asks this class for the number of cells and their contents.
void SceneScript_Admin::ShowPlayers(std::vector<std::string> uids, const std::string& note) {
    m_players = std::move(uids);
    SetText(text_Players, note);
    if (list_Players) list_Players->ReloadData();
}

int SceneScript_Admin::GetNumberOfCells(engine::RecyclingListView&) { return static_cast<int>(m_players.size()); }

float SceneScript_Admin::GetCellViewSize(engine::RecyclingListView&, int) { return playerRowHeight; }

engine::ListViewCell* SceneScript_Admin::GetCellView(engine::RecyclingListView& list, int dataIndex, int) {
    auto* row = static_cast<ConnectedPlayerRow*>(list.GetCellView(template_Player.Get()));
    const std::string& uid = m_players[static_cast<std::size_t>(dataIndex)];
    // A cell may have shown another player before, so both the uid and the open mark are set each
    // time.
    if (row) row->Show(uid, uid == m_uid);
    return row;
}

// Puts the uid in the search field and goes through the same handler as a typed one, so it gets
// the same trimming and slash check.
void SceneScript_Admin::OpenPlayer(const std::string& uid) {
    if (if_UID) if_UID->SetText(uid);
    OnBtn_FindUser();
}

void SceneScript_Admin::OnBtn_FindUser() {
    std::string uid = if_UID ? Trimmed(if_UID->GetText()) : "";
    if (uid.empty() || !m_session.db) return;
    // A uid is one key: a slash would reach another place of the tree.
    if (uid.find('/') != std::string::npos) {
        SetMessage("\"" + uid + "\" is not a uid.", true);
        return;
    }
    BeginLoading();
    StartTask(Act_FindUser(std::move(uid)));
}

// Reads the open record afresh. A successful read replaces dict_user, so edits not yet written are
// dropped.
void SceneScript_Admin::OnBtn_ReloadCurrUser() {
    if (m_uid.empty() || !m_session.db) return;
    BeginLoading();
    StartTask(Act_FindUser(m_uid));
}

engine::Task SceneScript_Admin::Act_FindUser(std::string uid) {
    auto result = co_await BackendCalls::Read(m_session.db->Reference("private/users").Child(uid));
    // Ends the loading before the result is examined, so each way out below has matched its
    // BeginLoading.
    EndLoading();
    if (!result.Ok()) {
        engine::Log::Error("reading the record of {}: {} ({})", uid, result.Error().message, result.Error().code);
        SetMessage("Could not read the record of " + uid + ": " + result.Error().message, true);
        co_return;
    }
    const nlohmann::json& record = result.Value();
    // Anything but a filled object counts as no record. The record that was open stays open, with
    // its edits, and only the message changes.
    if (!record.is_object() || record.empty()) {
        SetMessage("No record for " + uid + ".", true);
        co_return;
    }
    OpenRecord(uid, record);
}

void SceneScript_Admin::OpenRecord(const std::string& uid, const nlohmann::json& record) {
    // Set first, because Act_ReadConnected and MarkOpenPlayer both compare against it.
    m_uid = uid;
    SetText(text_UID, uid);
    dict_user = std::make_unique<EditedRecord>(record);
    RebuildRows();
    // Shows "Not connected" until the read below answers, rather than the previous player's state.
    ShowConnected(false);
    StartTask(Act_ReadConnected(uid));
    Show(stNoRecord, false);
    Show(stUserData, true);
    MarkOpenPlayer();
    SetMessage("Record read. Edit a value and press Write record to save it.", false);
}

engine::Task SceneScript_Admin::Act_ReadConnected(std::string uid) {
    auto result = co_await BackendCalls::Read(m_session.db->Reference("public/users").Child(uid).Child("connected"));
    if (!result.Ok()) {
        engine::Log::Error("reading whether {} is connected: {}", uid, result.Error().message);
        co_return;
    }
    // Another player may have been opened during the read; an answer for a uid that is no longer
    // open is dropped.
    if (uid == m_uid) ShowConnected(IsTrueText(result.Value()));
}

void SceneScript_Admin::ShowConnected(bool connected) {
    // Sets the toggle without notifying, so showing the state does not pass for the operator
    // switching it.
    if (toggle_UserConnected) toggle_UserConnected->SetIsOnWithoutNotify(connected);
    SetText(text_Connected, connected ? "Connected" : "Not connected");
}

void SceneScript_Admin::CloseRecord() {
    m_uid.clear();
    dict_user.reset();
    // With dict_user gone this removes the old rows and adds none.
    RebuildRows();
    SetText(text_UID, "");
    Show(stUserData, false);
    Show(stNoRecord, true);
    MarkOpenPlayer();
}

// Repaints the mark on the cells now in the list. The others get theirs in GetCellView when they
// come into view.
void SceneScript_Admin::MarkOpenPlayer() {
    if (!list_Players) return;
    for (const auto& cell : list_Players->ActiveCells()) {
        if (auto* row = dynamic_cast<ConnectedPlayerRow*>(cell.Get())) row->Show(row->Uid(), row->Uid() == m_uid);
    }
}

// Throws away the rows and makes them again from dict_user->Rows(), which reflects what is open.
// Opening, adding or removing shifts the rows below, and each row's index is handed out anew here.
// Row objects must therefore not be kept across a call.
void SceneScript_Admin::RebuildRows() {
    engine::RectTransform* parent = tr_ItemParent.Get();
    if (!parent) return;
    for (const auto& child : parent->GetGameObject()->Children()) engine::GameObject::Destroy(child.get());
    if (!dict_user || !template_ItemUserData) return;
    int index = 0;
    for (const EditedRecord::Row& row : dict_user->Rows()) {
        engine::GameObject* copy = engine::Instantiate(template_ItemUserData->GetGameObject(), parent->GetTransform());
        auto* item = copy ? copy->GetComponent<ItemUserData>() : nullptr;
        if (!item) continue;
        // Named by the value's path, so a row can be found (and driven) by what it shows.
        copy->SetName(row.name);
        item->Set(row, index++);
        copy->SetActive(true);
    }
}

void SceneScript_Admin::OnValueEdited(ItemUserData& row, const std::string& text) {
    if (!dict_user) return;
    auto refused = dict_user->Edit(row.Path(), text);
    // Called for accepted edits too, which clears the mark of an earlier refusal on this row.
    row.ShowRefused(refused.has_value());
    if (refused) {
        SetMessage(*refused + ".", true);
        return;
    }
    // This edit went in, but another row may still hold a refused one. Its message then takes the
    // place of the "Changed" note, in the error colour.
    std::string pending = dict_user->Refusals();
    SetMessage(pending.empty() ? "Changed. Press Write record to save it." : pending, !pending.empty());
}

void SceneScript_Admin::OnRowOpened(const std::string& path, bool open) {
    if (!dict_user) return;
    dict_user->SetOpen(path, open);
    RebuildRows();
}

void SceneScript_Admin::OnListAppend(const std::string& path) {
    // When no copy can be made, the rows and the message stay as they are.
    if (!dict_user || !dict_user->AppendCopy(path)) return;
    // Opens the list so that the new element is visible after the rebuild.
    dict_user->SetOpen(path, true);
    RebuildRows();
    SetMessage("Added a copy of the last element. Press Write record to save it.", false);
}

void SceneScript_Admin::OnListRemove(const std::string& path) {
    if (!dict_user) return;
    dict_user->RemoveElement(path);
    RebuildRows();
    SetMessage("Removed. Press Write record to save it.", false);
}

void SceneScript_Admin::OnBtn_UpdateCurrUser() {
    if (m_uid.empty() || !dict_user || !m_session.db) return;
    std::string refusals = dict_user->Refusals();
    // One refused edit holds back the whole write, so the record is not saved without a value the
    // operator believes was entered.
    if (!refusals.empty()) {
        SetMessage(refusals + ".", true);
        return;
    }
    BeginLoading();
    // The task gets its own uid and record, so edits made while the write is running stay in
    // dict_user and need another write.
    StartTask(Act_WriteRecord(m_uid, dict_user->Value()));
}

// Sends the whole record, not just the changed values, to the place it was read from.
engine::Task SceneScript_Admin::Act_WriteRecord(std::string uid, nlohmann::json record) {
    auto result = co_await BackendCalls::Set(m_session.db->Reference("private/users").Child(uid), record);
    EndLoading();
    if (!result.Ok()) {
        engine::Log::Error("writing the record of {}: {} ({})", uid, result.Error().message, result.Error().code);
        SetMessage("Not written: " + result.Error().message, true);
        co_return;
    }
    engine::Log::Info("admin: wrote the record of {}", uid);
    // If another player has been opened meanwhile, that player's panel is not told of this write;
    // the log still has it.
    if (uid == m_uid) SetMessage("Record written.", false);
}

// Counts overlapping requests: with two running, the first EndLoading goes from 2 to 1 and the
// panel stays, and the second reaches 0 and hides it.
void SceneScript_Admin::BeginLoading() {
    ++m_loading;
    Show(stLoading, true);
}

void SceneScript_Admin::EndLoading() {
    // Act_Session ends a loading that Awake showed without counting; the floor turns that -1 into
    // 0, so the panel is hidden and later counts stay right.
    m_loading = std::max(0, m_loading - 1);
    if (m_loading == 0) Show(stLoading, false);
}

void SceneScript_Admin::SetMessage(const std::string& text, bool error) {
    AdminScreen::SetMessage(text_Message, text, error ? errorColor : messageColor);
}

} // namespace Lumivale::Helper
