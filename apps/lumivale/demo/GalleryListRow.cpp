/*
 * Fills one list row with made-up outfit data worked out from the row's index alone. Nothing is
 * stored per row, so a cell can be reused for any index and the same index shows the same outfit
 * each time.
 */
#include "apps/lumivale/demo/GalleryListRow.h"

#include "game/app/Util.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <array>

namespace lumivale {

using namespace engine;

namespace {
// Icons and names share one index, so the two lists must keep the same length and order.
constexpr std::array<const char*, 7> kIcons{"icon/star", "icon/coin", "icon/heart", "icon/flower", "icon/leaf", "icon/gift", "icon/energy"};
constexpr std::array<const char*, 7> kNames{"Starlit", "Golden", "Sweetheart", "Blossom", "Meadow", "Festive", "Sparkling"};
constexpr std::array<const char*, 4> kKinds{"dress", "ribbon", "cape", "aura"};
} // namespace

// The index must not be negative. Index 8 gives look 1 and kind 1, "Golden ribbon"; 8 * 37 % 11 is
// 10, so 2 stars and a price of 450 coins. Names repeat every 28 rows.
void GalleryListRow::Show(int index, int count) {
    const std::size_t look = static_cast<std::size_t>(index) % kIcons.size();
    const int rarity = (index * 37 % 11) % 4;  // 0 to 3 stars, spread unevenly
    const bool isOwned = index % 3 == 0;
    if (Image* i = icon.Get()) i->SetSprite(kIcons[look]);
    if (Text* t = title.Get())
        t->SetText(std::string(kNames[look]) + " " + kKinds[static_cast<std::size_t>(index / 7) % kKinds.size()]);
    if (Text* t = detail.Get()) t->SetText("Row " + Util::GroupThousands(index + 1) + " of " + Util::GroupThousands(count));
    if (Text* t = price.Get()) t->SetText(isOwned ? "" : Util::GroupThousands(150 * (rarity + 1)) + " coins");
    if (GameObject* o = owned.Get()) o->SetActive(isOwned);
    // Both states are set, since a reused cell may still show the stars of its previous row.
    for (std::size_t s = 0; s < stars.size(); ++s)
        if (GameObject* star = stars[s].Get()) star->SetActive(static_cast<int>(s) < rarity);
}

void GalleryListRow::Fields(FieldVisitor& v) {
    v.Field("icon", icon);
    v.Field("title", title);
    v.Field("detail", detail);
    v.Field("price", price);
    v.Field("stars", stars);
    v.Field("owned", owned);
}

} // namespace lumivale
