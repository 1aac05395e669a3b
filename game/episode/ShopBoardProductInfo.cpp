/*
 * Looks a tile's product up in the shop table, displays it and sells it for coins. OnInit starts
 * Act_Check, which copies the table entry into productData. A click looks the product up afresh,
 * checks the sold-out state and the balance, and opens a box whose callback runs Purchase.
 * Purchase keeps a fixed order: read the contents, take the coins, note a once-only product, grant
 * the items. The record's noConsum list is what marks a once-only product as bought.
 */
#include "game/episode/ShopBoardProductInfo.h"

#include "game/episode/HomeAccess.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Util.h"
#include "game/data/Ctrl_UserData.h"
#include "game/ui/GNB.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace HomeAccess;

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

} // namespace

// Returns a pointer into the shop table, or null when the table or the id is missing; with
// duplicate ids the first entry wins.
const ShopInfo* ShopBoardProductInfo::FindProduct(const std::string& id) {
    const auto& main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Common || !main->GameData->Config_Common->Shop) return nullptr;
    for (const auto& product : *main->GameData->Config_Common->Shop) {
        if (product.id == id) return &product;
    }
    return nullptr;
}

bool ShopBoardProductInfo::IsSoldOut(const ShopInfo& product) {
    auto* user = User();
    // A consumable can be bought again and again, and without a loaded record nothing counts as
    // sold out.
    if (product.isConsum || !user || !user->Data) return false;
    // Creates the list on first use, in memory only; this check writes no record.
    if (!user->Data->noConsum) user->Data->noConsum.emplace();
    const auto& bought = *user->Data->noConsum;
    return std::find(bought.begin(), bought.end(), product.id) != bought.end();
}

void ShopBoardProductInfo::OnInit() {
    // A tile that has its product does not look again, and one lookup runs at a time.
    if (productData || m_checking) return;
    m_checking = true;
    StartTask(Act_Check());
}

engine::Task ShopBoardProductInfo::Act_Check() {
    Show(stLoading, true);
    ++m_lookups;
    if (const ShopInfo* product = FindProduct(pid)) {
        productData = *product;
        SetText(tmp_price, Util::GroupThousands(product->coins));
        SetText(tmp_label, product->panel_label);
        SetText(tmp_addtive, product->panel_addtive);
        if (stSoldOut && !product->isConsum) Show(stSoldOut, IsSoldOut(*product));
    }
    // The loading mark stays on when no product was found, and productData stays empty, so a later
    // OnInit can retry.
    Show(stLoading, !productData);
    // Holding m_checking until the next frame keeps repeated OnInit calls in this frame from
    // starting a second lookup.
    co_await engine::NextFrame();
    m_checking = false;
}

void ShopBoardProductInfo::OnBtn_Clicked() {
    const ShopInfo* found = FindProduct(pid);
    GameSetting::UserAction = "Shop Product : " + pid;
    // An unknown product, or one priced at 0, does not get as far as the box.
    if (!found || found->coins == 0) return;
    const ShopInfo product = *found;
    // A once-only product already bought is not sold again.
    if (IsSoldOut(product)) {
        Show(stSoldOut, true);
        return;
    }
    const auto& gnb = GNB::instance();
    auto* user = User();
    if (!gnb || !user) return;
    if (user->GetUserCoins() < product.coins) {
        gnb->ShowMessageBox("", "Not enough gold.");
        return;
    }
    // The callback runs after this method has returned, so it holds the product by value, with the
    // price the box showed, and tests the tile reference before use.
    gnb->ShowMessageBox(
        product.msgbox_subject, product.msgbox_befor_desc, ExtType::coins, Util::GroupThousands(product.coins),
        [tile = engine::Ref<ShopBoardProductInfo>(this), product] {
            if (tile) tile->Purchase(product);
        },
        "Cancel", nullptr, nullptr);
}

void ShopBoardProductInfo::Purchase(const ShopInfo& product) {
    auto* user = User();
    if (!user || !user->Data) return;
    // A product whose contents do not read is not sold: nothing would be granted for the coins.
    std::vector<ItemCommonInventoryInfo> items;
    // Empty itemJson is not an error: items stays empty and the sale goes on.
    if (!product.itemJson.empty() && !engine::Json::Parse(product.itemJson, items).Ok()) {
        engine::Log::Error("ShopBoard: the items of {} do not read", product.id);
        if (const auto& gnb = GNB::instance()) gnb->ShowMessageBox("", "This product cannot be bought now.");
        return;
    }
    // The balance may have changed while the box was open.
    if (!user->ConsumeCoins(product.coins)) {
        if (const auto& gnb = GNB::instance()) gnb->ShowMessageBox("", "Not enough gold.");
        return;
    }
    const bool onceOnly = !product.isConsum;
    if (onceOnly) {
        if (!user->Data->noConsum) user->Data->noConsum.emplace();
        // Before the grant's write, so the stored record holds it whatever echo comes back.
        if (!IsSoldOut(product)) user->Data->noConsum->push_back(product.id);
    }
    // With no items there is no grant to write the record, so it is written here.
    if (items.empty()) {
        WriteRecord();
    } else {
        user->AddItem(items);
    }
    if (const auto& gnb = GNB::instance()) gnb->UpdateUI();
    if (onceOnly) Show(stSoldOut, true);
}

void ShopBoardProductInfo::Fields(engine::FieldVisitor& v) {
    v.Field("pid", pid);
    v.Field("tmp_price", tmp_price);
    v.Field("tmp_label", tmp_label);
    v.Field("tmp_addtive", tmp_addtive);
    v.Field("stLoading", stLoading);
    v.Field("stSoldOut", stSoldOut);
}
