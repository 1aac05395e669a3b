/*
 * Exposes the Stage mode's canvas to the field visitor.
 */
#include "game/episode/Ep1HomeMode.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Canvas.h"

void Ep1HomeMode::Fields(engine::FieldVisitor& v) { v.Field("canvas_Stage", canvas_Stage); }
