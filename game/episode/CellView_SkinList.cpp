/*
 * Exposes a wardrobe row's cells to the field visitor.
 */
#include "game/episode/CellView_SkinList.h"

#include "game/episode/RowCellView_SkinList.h"

#include "engine/core/FieldVisitor.h"

void CellView_SkinList::Fields(engine::FieldVisitor& v) { v.Field("rowCellViews", rowCellViews); }
