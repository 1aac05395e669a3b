#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Toggle;
}
class UiCategoryInfo;

// The coin shop inside the navigation bar's shop host: three pages of product tiles.
class ShopBoard : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> toggleFeatured;
    engine::Ref<engine::Toggle> toggleGold;
    engine::Ref<engine::Toggle> toggleItem;
    engine::Ref<UiCategoryInfo> categoryFeatured;
    engine::Ref<UiCategoryInfo> categoryGold;
    engine::Ref<UiCategoryInfo> categoryItem;

    // 1 the coins page, 2 the items page, anything else the featured page.
    void Open(int idx);
    void OnToggle_ShopFeatured(bool isOn);
    void OnToggle_ShopGold(bool isOn);
    void OnToggle_ShopItem(bool isOn);
    void Close();

    void Fields(engine::FieldVisitor& v) override;

private:
    static void ShowPage(const engine::Ref<UiCategoryInfo>& page, bool isOn);
};
