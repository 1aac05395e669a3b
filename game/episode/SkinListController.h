#pragma once

#include "game/data/SkinListInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/IListViewDataSource.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Canvas;
class Image;
class RecyclingListView;
class Text;
class Toggle;
} // namespace engine
class CellView_SkinList;
class PreviewSkinsInfo;
class PreviewSkinsObjectInfo;
struct user_Episode1;

// The wardrobe: lists the skins of a slot (or the owned ones), previews skins the player does not
// own, equips and un-equips owned ones, draws unowned skins from the coin gacha and grants coins for
// a watched ad. Every change of what is worn is written to the player record at once.
class SkinListController : public engine::Behaviour, public engine::IListViewDataSource {
public:
    enum class Slot { TildaDress, TildaAccessory, TildaEffect, SpiritBody, SpiritAura, Background };
    static constexpr std::size_t kSlotCount = 6;
    static constexpr std::int64_t kSkinItemCode = 8;  // the skin kind of the inventory

    std::vector<SkinListInfo> _data;
    std::optional<std::vector<SkinListInfo>> Gachas;
    engine::Ref<engine::RecyclingListView> scroller;
    engine::Ref<CellView_SkinList> cellViewTemplate;
    std::int32_t numberOfCellsPerRow = 2;
    float rowHeight = 300;
    engine::Ref<engine::Canvas> canvas;
    std::vector<engine::Ref<engine::GameObject>> lnb;

    engine::Ref<engine::Toggle> toggle_MySkins;
    engine::Ref<engine::Toggle> toggle_Catagory_Tilda;
    engine::Ref<engine::Toggle> toggle_Catagory_Spirit;
    engine::Ref<engine::Toggle> toggle_Catagory_Background;
    engine::Ref<engine::GameObject> stCatagorySub_Tilda;
    engine::Ref<engine::GameObject> stCatagorySub_Spirit;
    engine::Ref<engine::Toggle> toggle_Catagory_Tilda_Dress;
    engine::Ref<engine::Toggle> toggle_Catagory_Tilda_Accessory;
    engine::Ref<engine::Toggle> toggle_Catagory_Tilda_Effect;
    engine::Ref<engine::Toggle> toggle_Catagory_Spirit_Body;
    engine::Ref<engine::Toggle> toggle_Catagory_Spirit_Aura;

    engine::Ref<engine::GameObject> stBlock_RandomBox;
    engine::Ref<engine::Text> tmp_GachaPrice;
    engine::Ref<engine::GameObject> stGachaBoard;
    engine::Ref<engine::GameObject> stIconPivot;
    engine::Ref<engine::Image> imgGachaItem;
    engine::Ref<engine::Text> tmp_GachaItem;
    engine::Ref<engine::Button> BtnGachaClose;
    engine::Ref<engine::GameObject> stBlock_AdsGoldReward;
    engine::Ref<engine::Text> tmp_AdsGoldReward;

    // Per slot, in Slot order: equipped marker group and image, description panel, previewed id.
    std::array<engine::Ref<engine::GameObject>, kSlotCount> stEquipped;
    std::array<engine::Ref<engine::Image>, kSlotCount> imgEquipped;
    std::array<engine::Ref<engine::GameObject>, kSlotCount> stPreview_DESC;
    std::array<std::string, kSlotCount> PreviewSkin;
    engine::Ref<PreviewSkinsInfo> previewSkins;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

    // Builds the gacha pool from the record (the home calls it when it opens).
    void OnInitialize();
    void OnOpenList();
    void Close();

    void OnToggle_MySkins(bool isOn);
    void OnToggle_Catagory_Tilda(bool isOn);
    void OnToggle_Catagory_Spirit(bool isOn);
    void OnToggle_Catagory_Background(bool isOn);
    void OnToggle_Catagory_Tilda_Dress(bool isOn);
    void OnToggle_Catagory_Tilda_Accessory(bool isOn);
    void OnToggle_Catagory_Tilda_Effect(bool isOn);
    void OnToggle_Catagory_Spirit_Body(bool isOn);
    void OnToggle_Catagory_Spirit_Aura(bool isOn);

    void SetData_MySkins();
    void SetData_UnCheked_MySkins();
    void SetData_Category(const std::string& category, const std::string& part);
    void ClearData() { _data.clear(); }
    void ScrollerReloadData();

    int GetNumberOfCells(engine::RecyclingListView& list) override;
    float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
    engine::ListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;

    // A cell's press: equips or un-equips an owned skin, previews one not owned.
    void OnSellectedSkin(const SkinListInfo& item, bool isPreview);

    void SetPreviewTildaDress(const std::string& sikinId, bool isPreview) { SetPreview(Slot::TildaDress, sikinId, isPreview); }
    void SetPreviewTildaAccessory(const std::string& sikinId, bool isPreview) { SetPreview(Slot::TildaAccessory, sikinId, isPreview); }
    void SetPreviewTildaEffect(const std::string& sikinId, bool isPreview) { SetPreview(Slot::TildaEffect, sikinId, isPreview); }
    void SetPreviewSpritBody(const std::string& sikinId, bool isPreview) { SetPreview(Slot::SpiritBody, sikinId, isPreview); }
    void SetPreviewBodyAura(const std::string& sikinId, bool isPreview) { SetPreview(Slot::SpiritAura, sikinId, isPreview); }
    void SetPreviewBackground(const std::string& sikinId, bool isPreview) { SetPreview(Slot::Background, sikinId, isPreview); }
    void OnBtn_DefaultEquipped_Tilda_Dress() { EquipDefault(Slot::TildaDress); }
    void OnBtn_DefaultEquipped_Tilda_Accessory() { EquipDefault(Slot::TildaAccessory); }
    void OnBtn_DefaultEquipped_Tilda_Effect() { EquipDefault(Slot::TildaEffect); }
    void OnBtn_DefaultEquipped_Spirit_Body() { EquipDefault(Slot::SpiritBody); }
    void OnBtn_DefaultEquipped_Spirit_Aura() { EquipDefault(Slot::SpiritAura); }
    void OnBtn_DefaultEquipped_Background() { EquipDefault(Slot::Background); }
    void OnEquippedPreview();

    void OnBtn_RandomBox();
    void OnBtn_AdsGoldReward();

    // What the rules below read, exposed for the screens and tests.
    static const char* DefaultSkin(Slot slot);
    static std::optional<Slot> SlotOf(const SkinListInfo& item);
    bool IsOwned(const std::string& skinId) const;
    // The skin's picture in the home's picture list of its category; null when there is none.
    static const std::string* PictureOf(const SkinListInfo& item);
    // The record field of a slot (null without a record).
    static std::string* Equipped(Slot slot);

private:
    void SetPreview(Slot slot, const std::string& sikinId, bool isPreview);
    void EquipDefault(Slot slot);
    Slot CurrentSlot() const;
    const PreviewSkinsInfo* Previews() const;
    std::vector<engine::Ref<PreviewSkinsObjectInfo>>* PreviewList(Slot slot);
    void RefreshList();
    engine::Task Act_GachaResult();
};
