#pragma once

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
NLOHMANN_JSON_SERIALIZE_ENUM(ImageType, {{ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}})
enum class FillMethod { Horizontal, Vertical };
NLOHMANN_JSON_SERIALIZE_ENUM(FillMethod, {{FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}})

// A sprite (or plain colour) in the rectangle: stretched, nine-sliced by the sprite's borders, or
// filled to `fillAmount` from the left (origin 0) or right (origin 1), bottom or top for vertical fill.
class Image : public Graphic {
public:
    SpriteHandle sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool preserveAspect = false;
    // Sliced borders are drawn at the sprite's pixels times this (2 halves them).
    float pixelsPerUnitMultiplier = 1;

    void SetSprite(std::string name) { sprite.SetName(std::move(name)); }
    void Draw(UiDrawContext& context) override;
    void Fields(FieldVisitor& v) override;
    void DeclareAssets(AssetNeeds& needs) const override;

private:
    void DrawSliced(UiDrawContext& context, const Sprite& s, const Rect& rect, Color c);
};

} // namespace engine
