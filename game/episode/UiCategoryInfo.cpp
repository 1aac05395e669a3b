/*
 * Hands the page's root and its product tiles to the visitor.
 */
#include "game/episode/UiCategoryInfo.h"

#include "game/episode/ShopBoardProductInfo.h"

#include "engine/core/FieldVisitor.h"

void UiCategoryInfo::Fields(engine::FieldVisitor& v) {
    v.Field("stRoot", stRoot);
    v.Field("products", products);
}
