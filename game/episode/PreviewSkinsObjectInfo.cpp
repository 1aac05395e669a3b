/*
 * Sets the named picture on the object's own image when enabled and raises its alpha to 1; without
 * a name or an image nothing changes.
 */
#include "game/episode/PreviewSkinsObjectInfo.h"

#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"

void PreviewSkinsObjectInfo::OnEnable() {
    if (sprite.empty()) return;
    if (auto* image = GetComponent<engine::Image>()) {
        image->SetSprite(sprite);
        image->color.a = 1;
    }
}

void PreviewSkinsObjectInfo::Fields(engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("obj", obj);
    v.Field("sprite", sprite, engine::Catalogue::Sprite);
}
