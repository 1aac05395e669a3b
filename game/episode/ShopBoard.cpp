/*
 * Switches the shop between its three pages and starts the tiles of the page being shown. Open
 * sets the toggles silently, hides the pages, then calls the chosen page's handler; the handlers
 * all go through ShowPage. Close hides the shop root held by the navigation bar.
 */
#include "game/episode/ShopBoard.h"

#include "game/episode/HomeAccess.h"
#include "game/episode/ShopBoardProductInfo.h"
#include "game/episode/UiCategoryInfo.h"
#include "game/ui/GNB.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Toggle.h"

using namespace HomeAccess;

void ShopBoard::Open(int idx) {
    // These calls run no toggle handler, which is why the pages are hidden and shown by hand
    // below.
    SetToggle(toggleGold, idx == 1);
    SetToggle(toggleItem, idx == 2);
    SetToggle(toggleFeatured, idx != 1 && idx != 2);
    // Only the chosen page shows; the others are hidden as the toggles say.
    ShowPage(categoryFeatured, false);
    ShowPage(categoryGold, false);
    ShowPage(categoryItem, false);
    if (idx == 1) OnToggle_ShopGold(true);
    else if (idx == 2) OnToggle_ShopItem(true);
    else OnToggle_ShopFeatured(true);
}

void ShopBoard::OnToggle_ShopFeatured(bool isOn) { ShowPage(categoryFeatured, isOn); }

void ShopBoard::OnToggle_ShopGold(bool isOn) { ShowPage(categoryGold, isOn); }

void ShopBoard::OnToggle_ShopItem(bool isOn) { ShowPage(categoryItem, isOn); }

void ShopBoard::ShowPage(const engine::Ref<UiCategoryInfo>& page, bool isOn) {
    if (!page) return;
    if (page->stRoot) page->stRoot->SetActive(isOn);
    if (!isOn) return;
    // Runs at every showing. OnInit returns at once for a tile that has its product, so only tiles
    // whose lookup found nothing try again.
    for (const auto& product : page->products) {
        if (product) product->OnInit();
    }
}

void ShopBoard::Close() {
    if (const auto& gnb = GNB::instance(); gnb && gnb->Shop.stRoot) gnb->Shop.stRoot->SetActive(false);
}

void ShopBoard::Fields(engine::FieldVisitor& v) {
    v.Field("toggleFeatured", toggleFeatured);
    v.Field("toggleGold", toggleGold);
    v.Field("toggleItem", toggleItem);
    v.Field("categoryFeatured", categoryFeatured);
    v.Field("categoryGold", categoryGold);
    v.Field("categoryItem", categoryItem);
}
