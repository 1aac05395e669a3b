/*
 * Fills the wardrobe list from the skin table and turns presses into previews or changes of the
 * player record. Toggle handlers set panels and toggles first; RefreshList then reads them back
 * through CurrentSlot, refills _data and reloads the scroller, which pulls its rows through the
 * data source methods. A slot's category, part, default and record field come from kSlots, indexed
 * by Slot. PreviewSkin holds the id a slot shows, which differs from the worn one during a
 * preview. OnInitialize builds the gacha pool, and a draw takes the won skin out of it.
 */
#include "game/episode/SkinListController.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/MainManager.h"
#include "game/app/Util.h"
#include "game/data/Ctrl_UserData.h"
#include "game/episode/HomeAccess.h"
#include "game/episode/CellView_SkinList.h"
#include "game/episode/Episode1_Home.h"
#include "game/episode/PreviewSkinsInfo.h"
#include "game/episode/PreviewSkinsObjectInfo.h"
#include "game/episode/RowCellView_SkinList.h"
#include "game/ui/GNB.h"
#include "game/ui/Sound_Ep1_Home.h"
#include "game/ui/Toast.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

using namespace HomeAccess;

namespace {

using Slot = SkinListController::Slot;

// Ties a slot to its skins in the table and to the record field that stores what is worn there.
// The field is a pointer to member, so the rule stays constant while Equipped applies it to the
// current record.
struct SlotRule {
    const char* category;
    const char* part;
    const char* defaultId;  // empty: nothing worn
    std::string user_Episode1::*record;
    std::vector<std::string> Episode1_Home::*pictures;
    const char* fieldName;  // the slot's part of the content's field names
};

// Compared exactly with the category text of the skin table; a changed spelling would leave the
// slots of that category without skins or pictures.
constexpr const char* kTilda = "Tilda";
constexpr const char* kSpirit = "Sprit Body";  // spelled so in the data
constexpr const char* kBackground = "Background";

// Rows must stand in the order of Slot, because RuleOf uses the enum value as the index:
// SpiritAura is 4 and has to find the Aura row there. No two rows share a category and part, so a
// skin fits one slot at most.
const SlotRule kSlots[SkinListController::kSlotCount] = {
    {kTilda, "Dress", "Ep01_Dress000_T0", &user_Episode1::EquipedSkinTildaDress, &Episode1_Home::skinTilda, "Tilda_Dress"},
    {kTilda, "Accessory", "", &user_Episode1::EquipedSkinTildaAccessory, &Episode1_Home::skinTilda, "Tilda_Accessory"},
    {kTilda, "Effect", "", &user_Episode1::EquipedSkinTildaEffect, &Episode1_Home::skinTilda, "Tilda_Effect"},
    {kSpirit, "Spirit", "Ep01_Spirit000_T0", &user_Episode1::EquipedSkinSpiritBody, &Episode1_Home::skinSpirit, "Spirit_Body"},
    {kSpirit, "Aura", "", &user_Episode1::EquipedSkinSpiritAura, &Episode1_Home::skinSpirit, "Spirit_Aura"},
    {kBackground, "Background", "Ep01_Background000_T0", &user_Episode1::EquipedSkinBackground, &Episode1_Home::skinBackground,
     "Background"},
};

const SlotRule& RuleOf(Slot slot) { return kSlots[static_cast<std::size_t>(slot)]; }

bool IsOn(const engine::Ref<engine::Toggle>& toggle) { return toggle && toggle->IsOn(); }

// Null as soon as one link of the chain is absent, so callers test the result before walking it.
// The pointer refers to the loaded configuration itself, not to a copy.
const std::vector<SkinListInfo>* SkinTable() {
    const auto& main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Episode1 || !main->GameData->Config_Episode1->SkinList) return nullptr;
    return &*main->GameData->Config_Episode1->SkinList;
}

bool FitsSlot(const SkinListInfo& item, Slot slot) {
    const auto& rule = RuleOf(slot);
    return item.category == rule.category && item.part == rule.part;
}

} // namespace

const char* SkinListController::DefaultSkin(Slot slot) { return RuleOf(slot).defaultId; }

// Empty for a skin whose category and part match no row; OnSellectedSkin then leaves the worn
// skins as they are.
std::optional<Slot> SkinListController::SlotOf(const SkinListInfo& item) {
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        if (FitsSlot(item, static_cast<Slot>(i))) return static_cast<Slot>(i);
    }
    return std::nullopt;
}

// Points straight into the record, so writing through it changes what is worn; WriteRecord has to
// follow to save it.
std::string* SkinListController::Equipped(Slot slot) {
    auto* episode = Episode();
    return episode ? &(episode->*RuleOf(slot).record) : nullptr;
}

// A skin is owned when an inventory entry carries its id as sub code, which is the form
// OnBtn_RandomBox grants it in. An empty id is never owned.
bool SkinListController::IsOwned(const std::string& skinId) const {
    const auto* episode = Episode();
    if (!episode || !episode->itemInventory || skinId.empty()) return false;
    const auto& items = *episode->itemInventory;
    return std::any_of(items.begin(), items.end(), [&](const ItemCommonInventoryInfo& i) { return i.Item.subCode == skinId; });
}

// The picture name equals the skin id, so the lookup also tells whether the home has a picture at
// all. The result points into the home's list and holds only while that list is unchanged.
const std::string* SkinListController::PictureOf(const SkinListInfo& item) {
    const auto& home = Episode1_Home::instance();
    if (!home) return nullptr;
    const std::vector<std::string>* list = nullptr;
    if (item.category == kTilda) list = &home->skinTilda;
    else if (item.category == kSpirit) list = &home->skinSpirit;
    else if (item.category == kBackground) list = &home->skinBackground;
    if (!list) return nullptr;
    const auto found = std::find(list->begin(), list->end(), item.id);
    return found == list->end() ? nullptr : &*found;
}

void SkinListController::Start() {
    if (scroller) scroller->SetDataSource(this);
}

// Needs the home instance to exist, since PictureOf finds nothing without it and the pool would
// end up empty. Starting from a cleared pool lets it be called again without doubling entries.
void SkinListController::OnInitialize() {
    if (!Gachas) Gachas.emplace();
    Gachas->clear();
    if (const auto* table = SkinTable()) {
        for (const auto& skin : *table) {
            // Only skins that can be won, are not owned yet and have a picture to show enter the
            // pool, so a draw never gives a duplicate of an owned skin.
            if (skin.isValid && skin.gacha && !IsOwned(skin.id) && PictureOf(skin)) Gachas->push_back(skin);
        }
    }
    Show(stBlock_RandomBox, Gachas->empty());
    if (tmp_GachaPrice) tmp_GachaPrice->SetText(Util::GetKMBT(Variables() ? Variables()->Coins_SkinGacha : 0));
}

// Opens on the Tilda dresses with the owned filter off. The filter is reset before the category
// handler runs, because the handler's refresh reads it.
void SkinListController::OnOpenList() {
    SetToggle(toggle_MySkins, false);
    SetToggle(toggle_Catagory_Tilda, true);
    SetToggle(toggle_Catagory_Spirit, false);
    SetToggle(toggle_Catagory_Background, false);
    // Called directly, so the list is filled even if the toggle was already on.
    OnToggle_Catagory_Tilda(true);
    if (const auto& gnb = GNB::instance()) gnb->SetEnable_Energy(false);
    if (canvas) canvas->SetEnabled(true);
    for (const auto& group : lnb) Show(group, false);
    // Drops previews left from the last visit; the loop below then shows the worn skin of each
    // slot, or nothing where there is no record.
    for (auto& id : PreviewSkin) id.clear();
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        const std::string* equipped = Equipped(static_cast<Slot>(i));
        SetPreview(static_cast<Slot>(i), equipped ? *equipped : std::string(), false);
    }
    OnEquippedPreview();
}

// Brings back the energy display and the groups that OnOpenList hid. Previews may stay as they
// are, since the next opening resets them.
void SkinListController::Close() {
    if (const auto& gnb = GNB::instance()) gnb->SetEnable_Energy(true);
    if (canvas) canvas->SetEnabled(false);
    for (const auto& group : lnb) Show(group, true);
}

// Follows the argument, while RefreshList reads the toggle itself; both lead to the same two
// fills.
void SkinListController::OnToggle_MySkins(bool isOn) {
    if (isOn) SetData_MySkins();
    else SetData_UnCheked_MySkins();
}

// The toggle being switched off is ignored, as the one switched on does the reload. Panel and sub
// toggles must be set before the last call, because CurrentSlot derives the slot from them.
void SkinListController::OnToggle_Catagory_Tilda(bool isOn) {
    if (!isOn) return;
    Show(stCatagorySub_Tilda, true);
    Show(stCatagorySub_Spirit, false);
    SetToggle(toggle_Catagory_Tilda_Dress, true);
    SetToggle(toggle_Catagory_Tilda_Accessory, false);
    SetToggle(toggle_Catagory_Tilda_Effect, false);
    OnToggle_Catagory_Tilda_Dress(true);
}

void SkinListController::OnToggle_Catagory_Spirit(bool isOn) {
    if (!isOn) return;
    Show(stCatagorySub_Tilda, false);
    Show(stCatagorySub_Spirit, true);
    SetToggle(toggle_Catagory_Spirit_Body, true);
    SetToggle(toggle_Catagory_Spirit_Aura, false);
    OnToggle_Catagory_Spirit_Body(true);
}

// Hiding both sub panels is what selects this slot: CurrentSlot falls through to Background when
// neither is active.
void SkinListController::OnToggle_Catagory_Background(bool isOn) {
    if (!isOn) return;
    Show(stCatagorySub_Tilda, false);
    Show(stCatagorySub_Spirit, false);
    RefreshList();
}

// This handler and the four after it pass no slot on. RefreshList finds it from the toggles, so
// the pressed toggle must already be on when its handler runs.
void SkinListController::OnToggle_Catagory_Tilda_Dress(bool isOn) {
    if (isOn) RefreshList();
}
void SkinListController::OnToggle_Catagory_Tilda_Accessory(bool isOn) {
    if (isOn) RefreshList();
}
void SkinListController::OnToggle_Catagory_Tilda_Effect(bool isOn) {
    if (isOn) RefreshList();
}
void SkinListController::OnToggle_Catagory_Spirit_Body(bool isOn) {
    if (isOn) RefreshList();
}
void SkinListController::OnToggle_Catagory_Spirit_Aura(bool isOn) {
    if (isOn) RefreshList();
}

// The list of the current slot, all of it or only what the player owns.
void SkinListController::RefreshList() {
    if (IsOn(toggle_MySkins)) SetData_MySkins();
    else SetData_UnCheked_MySkins();
}

// A sub toggle counts only while its panel is active, so a Dress toggle left on does not matter
// once the Spirit panel is shown. An active panel with no toggle on also ends at Background.
SkinListController::Slot SkinListController::CurrentSlot() const {
    if (stCatagorySub_Tilda && stCatagorySub_Tilda->ActiveSelf()) {
        if (IsOn(toggle_Catagory_Tilda_Dress)) return Slot::TildaDress;
        if (IsOn(toggle_Catagory_Tilda_Accessory)) return Slot::TildaAccessory;
        if (IsOn(toggle_Catagory_Tilda_Effect)) return Slot::TildaEffect;
    }
    if (stCatagorySub_Spirit && stCatagorySub_Spirit->ActiveSelf()) {
        if (IsOn(toggle_Catagory_Spirit_Body)) return Slot::SpiritBody;
        if (IsOn(toggle_Catagory_Spirit_Aura)) return Slot::SpiritAura;
    }
    return Slot::Background;
}

// Leaves out skins of tier 0. SetData_MySkins has no such test, so an owned skin of that tier
// shows up only in the owned list.
void SkinListController::SetData_Category(const std::string& category, const std::string& part) {
    _data.clear();
    if (const auto* table = SkinTable()) {
        for (const auto& skin : *table) {
            if (skin.tier != 0 && skin.category == category && skin.part == part) _data.push_back(skin);
        }
    }
    ScrollerReloadData();
}

void SkinListController::SetData_MySkins() {
    _data.clear();
    const Slot slot = CurrentSlot();
    if (const auto* table = SkinTable()) {
        for (const auto& skin : *table) {
            if (FitsSlot(skin, slot) && IsOwned(skin.id)) _data.push_back(skin);
        }
    }
    ScrollerReloadData();
}

void SkinListController::SetData_UnCheked_MySkins() {
    const auto& rule = RuleOf(CurrentSlot());
    SetData_Category(rule.category, rule.part);
}

void SkinListController::ScrollerReloadData() {
    // Skins not available yet go after the others, in their own order.
    const auto key = [](const SkinListInfo& s) { return s.isValid ? s.number : s.number + 90; };
    // An unavailable skin numbered 3 sorts as 93, behind an available 12 but ahead of an available
    // 95. The order therefore relies on available numbers staying below 90 plus the lowest
    // unavailable one. Equal keys keep their table order.
    std::stable_sort(_data.begin(), _data.end(), [&](const SkinListInfo& a, const SkinListInfo& b) { return key(a) < key(b); });
    if (scroller) scroller->ReloadData();
    // The ad button is brought up to date with each list reload, so after a press it stays blocked
    // until a later reload finds an ad ready.
    const auto& main = MainManager::instance();
    const bool adReady = main && main->Ads && main->Ads->IsContentReady(AdInfo::skinlist_gold_reward);
    Show(stBlock_AdsGoldReward, !adReady);
    if (tmp_AdsGoldReward) tmp_AdsGoldReward->SetText("+" + Util::GetKMBT(Variables() ? Variables()->Coins_RewardSkin : 0));
}

int SkinListController::GetNumberOfCells(engine::RecyclingListView&) {
    if (numberOfCellsPerRow <= 0) return 0;
    const auto count = static_cast<int>(_data.size());
    // Rounds up so that a partly filled row still counts: 5 skins at 2 per row give (5 + 1) / 2 =
    // 3 rows, and no skins give 0.
    return (count + numberOfCellsPerRow - 1) / numberOfCellsPerRow;
}

float SkinListController::GetCellViewSize(engine::RecyclingListView&, int) { return rowHeight; }

engine::ListViewCell* SkinListController::GetCellView(engine::RecyclingListView& list, int dataIndex, int) {
    // The cast is unchecked, so cellViewTemplate must produce CellView_SkinList rows.
    auto* row = static_cast<CellView_SkinList*>(list.GetCellView(cellViewTemplate.Get()));
    if (!row) return nullptr;
    for (std::size_t i = 0; i < row->rowCellViews.size(); ++i) {
        const auto& cell = row->rowCellViews[i];
        if (!cell) continue;
        // With 2 per row, row 2 covers entries 4 and 5. Of 5 skins only entry 4 exists, so the
        // second cell gets a null entry, as do cells beyond the per-row count. The pointer refers
        // into _data and is invalid once the list is refilled.
        const std::size_t index = static_cast<std::size_t>(dataIndex) * static_cast<std::size_t>(numberOfCellsPerRow) + i;
        const SkinListInfo* entry = i < static_cast<std::size_t>(numberOfCellsPerRow) && index < _data.size() ? &_data[index] : nullptr;
        cell->SetData(static_cast<std::int32_t>(index), entry, this, entry && IsOwned(entry->id), entry ? PictureOf(*entry) : nullptr);
    }
    return row;
}

// A preview returns before the record is touched; only the equip path below writes it.
void SkinListController::OnSellectedSkin(const SkinListInfo& item, bool isPreview) {
    if (isPreview) {
        for (std::size_t i = 0; i < kSlotCount; ++i) {
            if (!FitsSlot(item, static_cast<Slot>(i))) continue;
            // Shown before SetPreview, which hides it again when the same skin is pressed a second
            // time. In the reverse order the panel would stay up after the preview ended.
            Show(stPreview_DESC[i], true);
            SetPreview(static_cast<Slot>(i), item.id, true);
        }
        return;
    }
    if (const auto slot = SlotOf(item)) {
        // Pressing the worn skin puts the slot's default back, and any other skin replaces it.
        // Passing the new field value to SetPreview also ends a preview running in that slot.
        if (std::string* field = Equipped(*slot)) {
            *field = *field == item.id ? std::string(DefaultSkin(*slot)) : item.id;
            SetPreview(*slot, *field, false);
        }
    }
    OnEquippedPreview();
    WriteRecord();
}

std::vector<engine::Ref<PreviewSkinsObjectInfo>>* SkinListController::PreviewList(Slot slot) {
    if (!previewSkins) return nullptr;
    switch (slot) {
    case Slot::TildaDress: return &previewSkins->listDress;
    case Slot::TildaAccessory: return &previewSkins->listAccessory;
    case Slot::TildaEffect: return &previewSkins->listEffect;
    case Slot::SpiritBody: return &previewSkins->listBody;
    case Slot::SpiritAura: return &previewSkins->listAura;
    case Slot::Background: return &previewSkins->listBack;
    }
    // Reached only by a value outside the named slots.
    return nullptr;
}

// Without isPreview the id is taken as worn and the description goes away. With it, the press
// toggles: while A is worn, pressing B shows B, and pressing B again goes back to A.
void SkinListController::SetPreview(Slot slot, const std::string& sikinId, bool isPreview) {
    const auto i = static_cast<std::size_t>(slot);
    std::string& previewed = PreviewSkin[i];
    if (!isPreview) {
        previewed = sikinId;
        Show(stPreview_DESC[i], false);
    } else if (sikinId != previewed) {
        previewed = sikinId;
    } else {
        // The same unowned skin pressed again ends its preview.
        const std::string* equipped = Equipped(slot);
        previewed = equipped ? *equipped : std::string();
        Show(stPreview_DESC[i], false);
    }
    auto* list = PreviewList(slot);
    if (!list) return;
    // Everything is hidden first, so at most one object of the slot is visible. An id without a
    // matching object leaves the slot blank.
    for (const auto& object : *list) {
        if (object) Show(object->obj, false);
    }
    if (previewed.empty()) return;
    for (const auto& object : *list) {
        if (object && object->id == previewed) {
            Show(object->obj, true);
            break;
        }
    }
}

void SkinListController::EquipDefault(Slot slot) {
    if (std::string* field = Equipped(slot)) {
        *field = DefaultSkin(slot);
        SetPreview(slot, *field, false);
    }
    OnEquippedPreview();
    WriteRecord();
}

// Redraws the markers of all slots from the record, so previews do not affect them.
void SkinListController::OnEquippedPreview() {
    const auto* table = SkinTable();
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        const auto slot = static_cast<Slot>(i);
        const std::string* equipped = Equipped(slot);
        const std::string worn = equipped ? *equipped : std::string();
        // A slot whose default id is empty may stay bare; with nothing worn it skips the search
        // and its marker is hidden.
        const bool optional = RuleOf(slot).defaultId[0] == '\0';
        const std::string* picture = nullptr;
        if (!(optional && worn.empty()) && table) {
            for (const auto& skin : *table) {
                if (skin.id == worn && FitsSlot(skin, slot)) {
                    picture = PictureOf(skin);
                    break;
                }
            }
        }
        if (picture && imgEquipped[i]) imgEquipped[i]->SetSprite(*picture);
        Show(stEquipped[i], picture != nullptr);
    }
}

// All checks come before the coins are taken, so a refused press costs nothing. Coins and
// inventory are both changed before WriteRecord, which puts payment and skin in the same save.
void SkinListController::OnBtn_RandomBox() {
    auto* user = User();
    auto* episode = Episode();
    const auto* variables = Variables();
    if (!user || !episode || !variables) return;
    const auto& gnb = GNB::instance();
    if (!Gachas || Gachas->empty()) {
        // The button is blocked then; a press that gets through is refused, not drawn from nothing.
        Show(stBlock_RandomBox, true);
        if (gnb) gnb->ShowMessageBox("", "You have every skin of the box.");
        return;
    }
    const std::int64_t price = variables->Coins_SkinGacha;
    // Having exactly the price is enough: at a price of 500, 499 coins are refused and 500 pass.
    if (user->GetUserCoins() < price) {
        if (gnb) {
            gnb->ShowMessageBox(
                "", "Not enough gold.", "Shop",
                [wardrobe = engine::Ref<SkinListController>(this)] {
                    // Runs when the box is answered, so the bar is fetched anew and the wardrobe
                    // is tested before use.
                    if (const auto& bar = GNB::instance()) bar->OnBtn_OpenShop(1);
                    if (wardrobe) wardrobe->Close();
                },
                "Ok", nullptr, nullptr);
        }
        return;
    }
    if (!user->ConsumeCoins(price)) return;
    // Seeded once and shared by later draws.
    static std::mt19937 random{std::random_device{}()};
    // Both bounds are included, so 5 skins give 0 to 4. The pool must not be empty here, or the
    // subtraction would wrap around. Every entry has the same chance, whatever its tier.
    std::uniform_int_distribution<std::size_t> draw(0, Gachas->size() - 1);
    // Copied, because the entry is erased from the pool below while its id and tier are still
    // needed.
    const SkinListInfo result = (*Gachas)[draw(random)];
    if (!episode->itemInventory) episode->itemInventory.emplace();
    ItemCommonInventoryInfo granted;
    granted.Item.code = kSkinItemCode;
    granted.Item.subCode = result.id;
    granted.Count = 1;
    episode->itemInventory->push_back(granted);
    if (const std::string* picture = PictureOf(result); picture && imgGachaItem) imgGachaItem->SetSprite(*picture);
    if (tmp_GachaItem) tmp_GachaItem->SetText(result.desc_en);
    // Act_GachaResult enables the button again, so the result cannot be closed with it during the
    // reveal.
    if (BtnGachaClose) BtnGachaClose->SetInteractable(false);
    Show(stIconPivot, false);
    Show(stGachaBoard, false);
    // Keeps the pool in step with the inventory without rebuilding it. The search always finds an
    // entry, since the result was drawn from this pool.
    Gachas->erase(std::find_if(Gachas->begin(), Gachas->end(), [&](const SkinListInfo& s) { return s.id == result.id; }));
    Show(stBlock_RandomBox, Gachas->empty());
    engine::Log::Info("SkinListController: the gacha gave {} for {} coins, {} left", result.id, price, user->GetUserCoins());
    WriteRecord();
    if (gnb) gnb->UpdateUI();
    if (const auto& sound = Sound_Ep1_Home::instance) sound->PlaySfx(result.tier >= 4 ? "gacha_rare" : "gacha_draw");
    StartTask(Act_GachaResult());
}

// Shows the board at once, then holds back the icon and the close button for a second. The list is
// reloaded last so that the new skin appears as owned.
engine::Task SkinListController::Act_GachaResult() {
    Show(stGachaBoard, true);
    co_await engine::WaitRealSeconds(1.f);
    if (BtnGachaClose) BtnGachaClose->SetInteractable(true);
    Show(stIconPivot, true);
    RefreshList();
}

void SkinListController::OnBtn_AdsGoldReward() {
    const auto& main = MainManager::instance();
    if (!main || !main->Ads || !main->Ads->IsContentReady(AdInfo::skinlist_gold_reward)) return;
    Show(stBlock_AdsGoldReward, true);
    // Captures nothing, so the reward does not depend on the wardrobe still being there when the
    // ad ends. User and amount are looked up at that moment, and an ad not watched through grants
    // nothing.
    main->Ads->OnShow(AdInfo::skinlist_gold_reward, [](bool watched) {
        auto* user = User();
        if (!watched) return;
        const auto* variables = Variables();
        if (!user || !variables) return;
        user->AddFreeCoins(variables->Coins_RewardSkin);
        WriteRecord();
        if (const auto& toast = Toast::instance()) toast->OnShow("Gold +" + Util::GetKMBT(variables->Coins_RewardSkin));
    });
}

void SkinListController::Fields(engine::FieldVisitor& v) {
    v.Field("scroller", scroller);
    v.Field("cellViewTemplate", cellViewTemplate);
    v.Field("numberOfCellsPerRow", numberOfCellsPerRow);
    v.Field("rowHeight", rowHeight);
    v.Field("canvas", canvas);
    v.Field("lnb", lnb);
    v.Field("toggle_MySkins", toggle_MySkins);
    v.Field("toggle_Catagory_Tilda", toggle_Catagory_Tilda);
    v.Field("toggle_Catagory_Spirit", toggle_Catagory_Spirit);
    v.Field("toggle_Catagory_Background", toggle_Catagory_Background);
    v.Field("stCatagorySub_Tilda", stCatagorySub_Tilda);
    v.Field("stCatagorySub_Spirit", stCatagorySub_Spirit);
    v.Field("toggle_Catagory_Tilda_Dress", toggle_Catagory_Tilda_Dress);
    v.Field("toggle_Catagory_Tilda_Accessory", toggle_Catagory_Tilda_Accessory);
    v.Field("toggle_Catagory_Tilda_Effect", toggle_Catagory_Tilda_Effect);
    v.Field("toggle_Catagory_Spirit_Body", toggle_Catagory_Spirit_Body);
    v.Field("toggle_Catagory_Spirit_Aura", toggle_Catagory_Spirit_Aura);
    v.Field("stBlock_RandomBox", stBlock_RandomBox);
    v.Field("tmp_GachaPrice", tmp_GachaPrice);
    v.Field("stGachaBoard", stGachaBoard);
    v.Field("stIconPivot", stIconPivot);
    v.Field("imgGachaItem", imgGachaItem);
    v.Field("tmp_GachaItem", tmp_GachaItem);
    v.Field("BtnGachaClose", BtnGachaClose);
    v.Field("stBlock_AdsGoldReward", stBlock_AdsGoldReward);
    v.Field("tmp_AdsGoldReward", tmp_AdsGoldReward);
    // Builds the per-slot names from kSlots, for example stEquipped_Tilda_Dress for slot 0. The
    // content is bound by these names, so changing a fieldName disconnects its objects.
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        const std::string name = kSlots[i].fieldName;
        v.Field("stEquipped_" + name, stEquipped[i]);
        v.Field("imgEquipped_" + name, imgEquipped[i]);
        v.Field("stPreview_DESC_" + name, stPreview_DESC[i]);
    }
    v.Field("previewSkins", previewSkins);
}
