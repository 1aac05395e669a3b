#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Transform;
}

namespace Skydrift {

class CBackgroundObject;

// The background's layers of tiles: enough tiles per layer to cover the screen with one to spare
// at each edge, and the tile that falls out of a layer camera's view on the left moved to the
// right end. Part of every background template.
class CMapObjManager : public SceneFound<CMapObjManager> {
public:
    std::vector<engine::Ref<engine::Transform>> m_BGObjectAnchors;  // one per layer, holding its tiles
    std::vector<float> bGLayerSpeeds;  // parallax factor per layer; the camera manager takes the layer count from it
    std::vector<std::vector<engine::Ref<CBackgroundObject>>> m_Objects;  // per layer, its tiles from left to right

    // Tiles a layer needs on a screen `screenWidth` units wide.
    static int TilesPerLayer(float screenWidth);

    void Init();
    void InitForNewGame();
    void Tick() { CalObjectnScreen(); }
    // Moves at most one tile per layer: the first, once the layer's view has passed its right edge.
    void CalObjectnScreen();

    void Fields(engine::FieldVisitor& v) override;
};

} // namespace Skydrift
