/*
 * Composes a list of items and turns it into JSON text to paste elsewhere. Signing in leads to one
 * read of the game data, whose item kinds become side buttons; choosing a kind opens either the
 * amount fields or a list of its sub codes. Entries collect in ListInven, and a change to it goes
 * through RedrawList, which rebuilds the rows and hides code made from the earlier list. GameData
 * has to be loaded before the kind buttons are made.
 */
#include "game/app/admin/SceneScript_InGameItems.h"

#include "game/app/Util.h"
#include "game/app/admin/AdminScreen.h"
#include "game/app/admin/ItemButtonInfo.h"
#include "game/app/admin/ItemListButtonInfo.h"
#include "game/app/admin/ItemListCode.h"
#include "game/app/admin/tempInGameItemSubList.h"
#include "game/data/GameDataDocument.h"

#include "backend/client/Database.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using AdminScreen::SetText;
using AdminScreen::Show;

// Fills a field and locks or unlocks it in one step; a field not set in the scene is skipped.
void SetField(engine::InputField* field, const std::string& text, bool interactable) {
    if (!field) return;
    field->SetText(text);
    field->SetInteractable(interactable);
}

// A row made from its template under `parent`, named so it can be found (and driven) by what it shows.
template <typename Row>
Row* Copy(const engine::Ref<Row>& rowTemplate, engine::RectTransform* parent, std::string name) {
    // Gives null when the template, the parent or the row component is missing, and callers then
    // leave that row out.
    if (!rowTemplate || !parent) return nullptr;
    engine::GameObject* copy = engine::Instantiate(rowTemplate->GetGameObject(), parent->GetTransform());
    Row* row = copy ? copy->GetComponent<Row>() : nullptr;
    if (!row) return nullptr;
    copy->SetName(std::move(name));
    copy->SetActive(true);
    return row;
}

} // namespace

void SceneScript_InGameItems::Fields(engine::FieldVisitor& v) {
    v.Field("canvasLoading", canvasLoading);
    v.Field("canvasMain", canvasMain);
    v.Field("Tmp_Message", Tmp_Message);
    v.Field("stSignIn", stSignIn);
    v.Field("if_Email", if_Email);
    v.Field("if_Pass", if_Pass);
    v.Field("text_Operator", text_Operator);
    v.Field("ItemContant", ItemContant);
    v.Field("sideButton", sideButton);
    v.Field("stNoKind", stNoKind);
    v.Field("stNoSubCode", stNoSubCode);
    v.Field("text_NoSubCodeTitle", text_NoSubCodeTitle);
    v.Field("isRandom", isRandom);
    v.Field("if_default", if_default);
    v.Field("if_min", if_min);
    v.Field("if_max", if_max);
    v.Field("stSubCode", stSubCode);
    v.Field("text_SubCodeTitle", text_SubCodeTitle);
    v.Field("text_SubCodeNote", text_SubCodeNote);
    v.Field("ItemstReferenceContant", ItemstReferenceContant);
    v.Field("subListRow", subListRow);
    v.Field("trInvenContant", trInvenContant);
    v.Field("bottomButton", bottomButton);
    v.Field("text_ListCount", text_ListCount);
    v.Field("stOutput", stOutput);
    v.Field("text_Code", text_Code);
    v.Field("text_CodePlain", text_CodePlain);
    v.Field("text_Status", text_Status);
    v.Field("messageColor", messageColor);
    v.Field("errorColor", errorColor);
}

void SceneScript_InGameItems::Awake() {
    Show(canvasLoading, true);
    // Stays hidden until Act_LoadGameData has the data the composer works from.
    Show(canvasMain, false);
    if (if_Pass) if_Pass->onSubmit.Subscribe(this, [this](const std::string&) { OnBtn_SignIn(); });
}

void SceneScript_InGameItems::Start() {
    ListInven.clear();
    m_session.Connect();
    StartTask(m_session.FollowAccount());
    ShowLoadingMessage("Sign in with an operator account to read the game data.", false);
    Show(stSignIn, true);
}

void SceneScript_InGameItems::OnDestroy() { m_session.Disconnect(); }

void SceneScript_InGameItems::OnBtn_SignIn() {
    // Return in the password field also leads here; the panel is hidden while a sign-in runs, so a
    // second one cannot start meanwhile.
    if (!stSignIn || !stSignIn->ActiveInHierarchy() || !m_session.auth) return;
    std::string email = if_Email ? AdminScreen::Trimmed(if_Email->GetText()) : "";
    std::string password = if_Pass ? if_Pass->GetText() : "";
    if (email.empty() || password.empty()) {
        ShowLoadingMessage("Enter the operator's e-mail and password.", true);
        return;
    }
    Show(stSignIn, false);
    ShowLoadingMessage("로그인 중", false);
    StartTask(Act_SignIn(std::move(email), std::move(password)));
}

// The result of the call itself decides what follows: a failure brings the sign-in panel back, a
// success starts the load. Nothing here waits for the session's signedIn.
engine::Task SceneScript_InGameItems::Act_SignIn(std::string email, std::string password) {
    auto result = co_await m_session.SignIn(email, password);
    if (if_Pass) if_Pass->SetText("");
    if (!result.Ok()) {
        // Only an operator may read the game data here: say so rather than wait for it.
        engine::Log::Error("item composer: operator sign-in failed: {} ({})", result.Error().message, result.Error().code);
        ShowLoadingMessage("Not signed in: " + result.Error().message + ". The composer needs an operator account.", true);
        Show(stSignIn, true);
        co_return;
    }
    // Taken from the result, since the session's own user is set only when FollowAccount has
    // handled the state change.
    SetText(text_Operator, result.Value().email);
    StartTask(Act_LoadGameData());
}

engine::Task SceneScript_InGameItems::Act_LoadGameData() {
    ShowLoadingMessage("GameData 받는 중", false);
    auto result = co_await BackendCalls::Read(m_session.db->Reference("GameData"));
    if (!result.Ok()) {
        engine::Log::Error("item composer: reading GameData failed: {}", result.Error().message);
        ShowLoadingMessage("Could not read the game data: " + result.Error().message, true);
        co_return;
    }
    GameData = GameDataDocument::Read(result.Value());
    // The answer arrived but could not be turned into game data; the loading canvas stays up with
    // the message.
    if (!GameData) {
        ShowLoadingMessage("The game data could not be read (the log names the fault).", true);
        co_return;
    }
    co_await engine::WaitUntil([this] { return GameData != nullptr; });
    co_await engine::WaitRealSeconds(1.f);
    Show(canvasLoading, false);
    Show(canvasMain, true);
    Show(stNoKind, true);
    Show(stNoSubCode, false);
    Show(stSubCode, false);
    // Puts the empty list in order before it is first seen: the count reads "No entries yet" and
    // the code panel is hidden.
    RedrawList();
    StartTask(Act_AddKindButtons());
}

engine::Task SceneScript_InGameItems::Act_AddKindButtons() {
    // Stands in when the game data has no item kinds, so the loop below simply adds no buttons.
    static const std::vector<ItemTypeInfo> none;
    const auto& common = GameData->Config_Common;
    const auto& kinds = common && common->ItemType ? *common->ItemType : none;
    engine::Log::Info("item composer: {} item kinds", kinds.size());
    for (const ItemTypeInfo& kind : kinds) {
        if (ItemButtonInfo* button = Copy(sideButton, ItemContant.Get(), kind.itemDesc)) {
            button->Set(kind);
            // Kept so that SetReferenceItem can move the selected mark from one button to another.
            m_kindButtons.emplace_back(button);
        }
        // Makes at most one button a frame, which spreads the cost of a long table over many
        // frames.
        co_await engine::NextFrame();
    }
}

// Makes a kind the current one and shows the panel that suits it. A kind with a referenceId gets a
// row for each sub code found in that table; one without gets the amount fields, which
// OnBtn_AddItem reads.
void SceneScript_InGameItems::SetReferenceItem(const ItemTypeInfo& kind) {
    CurrItemType = kind;
    for (const auto& button : m_kindButtons) {
        if (button) button->ShowSelected(button->info.itemCode == kind.itemCode);
    }
    Show(stNoKind, false);
    bool hasSubCodes = !kind.referenceId.empty();
    Show(stNoSubCode, !hasSubCodes);
    Show(stSubCode, hasSubCodes);
    if (!hasSubCodes) {
        SetText(text_NoSubCodeTitle, kind.itemDesc);
        if (isRandom) {
            // Resets the toggle without notifying, so ShowRandom is called by hand below to bring
            // the fields into line with it.
            isRandom->SetIsOnWithoutNotify(false);
            isRandom->SetInteractable(kind.isCountType);
        }
        ShowRandom(false, if_default.Get(), if_min.Get(), if_max.Get());
        // Has to follow ShowRandom, which unlocks the count field. A kind that is not counted
        // keeps its count at 1, with neither the count nor the random toggle open to change.
        if (if_default) if_default->SetInteractable(kind.isCountType);
        return;
    }
    SetText(text_SubCodeTitle, kind.itemDesc);
    // Removes the rows of the kind chosen before, which would otherwise mix with the new ones.
    ClearRows(ItemstReferenceContant.Get());
    std::vector<std::string> ids;
    // Without the episode table the ids stay empty, and the note at the end says that no items are
    // listed.
    if (GameData && GameData->Config_Episode1) ids = ItemListCode::SubCodes(*GameData->Config_Episode1, kind.referenceId);
    for (const std::string& id : ids) {
        if (tempInGameItemSubList* row = Copy(subListRow, ItemstReferenceContant.Get(), id)) row->Set(kind, id);
    }
    std::string note = std::to_string(ids.size()) + " items of " + kind.referenceId +
                       (kind.isCountType ? " \u00b7 counted" : " \u00b7 owned or not: one each");
    SetText(text_SubCodeNote, ids.empty() ? "The table " + kind.referenceId + " lists no items." : note);
}

// Switches between a fixed count and a range, resetting all three fields. Off gives an editable
// count of 1 with the range locked at 0 to 0; on locks the count at 1 and opens a range of 0 to
// 100. Whatever was typed before is lost.
void SceneScript_InGameItems::ShowRandom(bool on, engine::InputField* count, engine::InputField* min, engine::InputField* max) {
    SetField(count, "1", !on);
    SetField(min, "0", on);
    SetField(max, on ? "100" : "0", on);
}

void SceneScript_InGameItems::OnToggle_Random(bool on) { ShowRandom(on, if_default.Get(), if_min.Get(), if_max.Get()); }

void SceneScript_InGameItems::OnBtn_AddItem() {
    // Nothing can be added until a kind has been chosen.
    if (!CurrItemType) return;
    ItemListCode::Amount amount;
    // The amounts are passed on as typed. ItemListCode::Entry judges them and gives either an
    // entry or the reason there is none.
    amount.random = isRandom && isRandom->IsOn();
    if (if_default) amount.count = if_default->GetText();
    if (if_min) amount.min = if_min->GetText();
    if (if_max) amount.max = if_max->GetText();
    std::string error;
    // The empty text is the sub code: this panel serves kinds that have none.
    auto entry = ItemListCode::Entry(CurrItemType->itemCode, "", CurrItemType->isCountType, amount, error);
    if (!entry) {
        ShowStatus(CurrItemType->itemDesc + ": " + error, true);
        return;
    }
    CurrItem = *entry;
    AddEntry(CurrItem);
}

void SceneScript_InGameItems::AddEntry(const ItemCommonInventoryInfo& entry) {
    ListInven.push_back(entry);
    RedrawList();
    ShowStatus("Added " + ItemListCode::Label(entry) + ".", false);
}

// Ignores an index outside the list. After a removal the later entries move up by one, and
// RedrawList hands out fresh indexes: with three entries, removing index 0 makes the former Entry2
// into Entry1 with index 0.
void SceneScript_InGameItems::RemoveAt(int idx) {
    if (idx < 0 || idx >= static_cast<int>(ListInven.size())) return;
    // The label is made before the erase, while the entry still exists.
    std::string label = ItemListCode::Label(ListInven[static_cast<std::size_t>(idx)]);
    ListInven.erase(ListInven.begin() + idx);
    RedrawList();
    ShowStatus("Removed " + label + ".", false);
}

void SceneScript_InGameItems::OnBtn_ClearList() {
    ListInven.clear();
    RedrawList();
    ShowStatus("The list is empty.", false);
}

// Rebuilds the rows from ListInven, because each row carries its entry's index and a removal
// shifts those. Call it after every change to the list.
void SceneScript_InGameItems::RedrawList() {
    ClearRows(trInvenContant.Get());
    for (std::size_t i = 0; i < ListInven.size(); ++i) {
        const ItemCommonInventoryInfo& entry = ListInven[i];
        // Whether an entry is random is told from its numbers: Count 1 with a range of 0 to 100 is
        // marked random, Count 1 with 0 to 0 is not.
        bool random = entry.Count == 1 && entry.range_min != entry.range_max;
        // Names count from 1 and indexes from 0, so the first entry is Entry1 with index 0.
        if (ItemListButtonInfo* row = Copy(bottomButton, trInvenContant.Get(), "Entry" + std::to_string(i + 1)))
            row->Set(static_cast<int>(i), ItemListCode::Label(entry), KindName(entry.Item.code) + (random ? " \u00b7 random" : ""));
    }
    std::size_t n = ListInven.size();
    SetText(text_ListCount, n == 0 ? "No entries yet" : std::to_string(n) + (n == 1 ? " entry" : " entries"));
    // The code shown belongs to the list it was made from.
    Show(stOutput, false);
}

// Makes the code from the list as it stands now. The plain JSON is kept in m_plain for
// OnBtn_CopyPlain, and the quoted form is derived from it, so the two agree.
void SceneScript_InGameItems::OnCreateCode() {
    m_plain = ItemListCode::Plain(ListInven);
    std::string quoted = ItemListCode::Quoted(m_plain);
    engine::Log::Info("{}", quoted);
    engine::Log::Info("{}", m_plain);
    SetText(text_Code, quoted);
    SetText(text_CodePlain, m_plain);
    Show(stOutput, true);
    // The quoted form goes to the clipboard; the plain one has its own button.
    Util::CopyToClipboard(quoted);
    ShowStatus("Code made and copied to the clipboard, ready to paste as an itemJson.", false);
}

void SceneScript_InGameItems::OnBtn_CopyPlain() {
    // Empty until OnCreateCode has run, so the button does nothing before that.
    if (m_plain.empty()) return;
    Util::CopyToClipboard(m_plain);
    ShowStatus("The plain JSON is on the clipboard.", false);
}

// Writes to the loading canvas, which covers sign-in and loading; ShowStatus does the same for the
// composer once the main canvas is up.
void SceneScript_InGameItems::ShowLoadingMessage(const std::string& text, bool error) {
    AdminScreen::SetMessage(Tmp_Message, text, error ? errorColor : messageColor);
}

void SceneScript_InGameItems::ShowStatus(const std::string& text, bool error) {
    AdminScreen::SetMessage(text_Status, text, error ? errorColor : messageColor);
}

void SceneScript_InGameItems::ClearRows(engine::RectTransform* parent) {
    if (!parent) return;
    for (const auto& child : parent->GetGameObject()->Children()) engine::GameObject::Destroy(child.get());
}

// Gives the description of the first kind with this code. If the game data has no such kind, or no
// kinds at all, code 7 reads as "kind 7", so a row still has a name.
std::string SceneScript_InGameItems::KindName(std::int64_t code) const {
    if (GameData && GameData->Config_Common && GameData->Config_Common->ItemType) {
        for (const ItemTypeInfo& kind : *GameData->Config_Common->ItemType) {
            if (kind.itemCode == code) return kind.itemDesc;
        }
    }
    return "kind " + std::to_string(code);
}
