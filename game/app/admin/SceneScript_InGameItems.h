#pragma once

#include "game/app/admin/OperatorSession.h"
#include "game/data/GameDataInfo.h"
#include "game/data/ItemCommonInventoryInfo.h"
#include "game/data/ItemTypeInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class InputField;
class RectTransform;
class Text;
class Toggle;
} // namespace engine

class ItemButtonInfo;
class ItemListButtonInfo;
class tempInGameItemSubList;

// The operators' item-list composer: signs in as an operator, reads the game data, and builds an
// item list (a shop product's itemJson) from the item kinds and the items of their tables, with
// fixed counts or random ranges. The list's JSON is shown, copied to the clipboard and logged.
class SceneScript_InGameItems final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> canvasLoading;
    engine::Ref<engine::GameObject> canvasMain;
    engine::Ref<engine::Text> Tmp_Message;
    engine::Ref<engine::GameObject> stSignIn;
    engine::Ref<engine::InputField> if_Email;
    engine::Ref<engine::InputField> if_Pass;
    engine::Ref<engine::Text> text_Operator;
    // The kinds.
    engine::Ref<engine::RectTransform> ItemContant;
    engine::Ref<ItemButtonInfo> sideButton;
    // The selected kind: a panel for kinds without sub-codes, one for kinds with, a hint before any.
    engine::Ref<engine::GameObject> stNoKind;
    engine::Ref<engine::GameObject> stNoSubCode;
    engine::Ref<engine::Text> text_NoSubCodeTitle;
    engine::Ref<engine::Toggle> isRandom;
    engine::Ref<engine::InputField> if_default;
    engine::Ref<engine::InputField> if_min;
    engine::Ref<engine::InputField> if_max;
    engine::Ref<engine::GameObject> stSubCode;
    engine::Ref<engine::Text> text_SubCodeTitle;
    engine::Ref<engine::Text> text_SubCodeNote;
    engine::Ref<engine::RectTransform> ItemstReferenceContant;
    engine::Ref<tempInGameItemSubList> subListRow;
    // The composed list and its code.
    engine::Ref<engine::RectTransform> trInvenContant;
    engine::Ref<ItemListButtonInfo> bottomButton;
    engine::Ref<engine::Text> text_ListCount;
    engine::Ref<engine::GameObject> stOutput;
    engine::Ref<engine::Text> text_Code;
    engine::Ref<engine::Text> text_CodePlain;
    engine::Ref<engine::Text> text_Status;
    engine::Color messageColor = engine::Color::FromRgba8(122, 114, 146);
    engine::Color errorColor = engine::Color::FromRgba8(214, 77, 112);

    std::shared_ptr<const GameDataInfo> GameData;  // the tool's own copy
    std::optional<ItemTypeInfo> CurrItemType;
    ItemCommonInventoryInfo CurrItem;  // the last entry the no-sub-code panel made
    std::vector<ItemCommonInventoryInfo> ListInven;

    const OperatorSession& Session() const { return m_session; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // Wired in content.
    void OnBtn_SignIn();
    void OnToggle_Random(bool on);
    void OnBtn_AddItem();
    void OnCreateCode();
    void OnBtn_CopyPlain();
    void OnBtn_ClearList();

    // From the rows.
    void SetReferenceItem(const ItemTypeInfo& kind);
    void AddEntry(const ItemCommonInventoryInfo& entry);
    void RemoveAt(int idx);
    void ShowStatus(const std::string& text, bool error);

    // A random amount takes min and max (0 to 100 to start with) and a count of 1; a fixed one the
    // count, with both bounds 0.
    static void ShowRandom(bool on, engine::InputField* count, engine::InputField* min, engine::InputField* max);

private:
    engine::Task Act_SignIn(std::string email, std::string password);
    engine::Task Act_LoadGameData();
    engine::Task Act_AddKindButtons();

    void ShowLoadingMessage(const std::string& text, bool error);
    void RedrawList();
    void ClearRows(engine::RectTransform* parent);
    std::string KindName(std::int64_t code) const;

    OperatorSession m_session;
    std::vector<engine::Ref<ItemButtonInfo>> m_kindButtons;
    std::string m_plain;  // the last code made
};
