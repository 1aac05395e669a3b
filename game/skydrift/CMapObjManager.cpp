/*
 * Scrolls a layered background with a fixed set of tiles. Init collects each layer's tiles and
 * copies the first until the screen is covered, and CalObjectnScreen then recycles the leftmost
 * one as the layer's camera moves on. The lists in m_Objects must stay in left-to-right order, as
 * both ends are used to place tiles.
 */
#include "game/skydrift/CMapObjManager.h"

#include "game/skydrift/CBackgroundObject.h"
#include "game/skydrift/CCameraManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <string>

namespace Skydrift {

namespace {
constexpr float kTileStep = 192;  // the tile width the count is based on, whatever the tiles' own width
}

// Rounds up and adds two: a width of 400 gives 3 + 2 = 5 tiles, while exactly 384 gives 2 + 2 = 4.
int CMapObjManager::TilesPerLayer(float screenWidth) { return static_cast<int>(std::ceil(screenWidth / kTileStep)) + 2; }

void CMapObjManager::Init() {
    // The camera manager must exist and be set up by now; CGameManager::Init does that first.
    float width = CCameraManager::Instance()->MainCamWidth();
    m_Objects.assign(m_BGObjectAnchors.size(), {});
    for (std::size_t i = 0; i < m_BGObjectAnchors.size(); ++i) {
        engine::Transform* anchor = m_BGObjectAnchors[i];
        auto& tiles = m_Objects[i];
        // A missing anchor leaves an empty list in its place, so that the index still matches the
        // layer's camera.
        if (!anchor) continue;
        for (CBackgroundObject* tile : anchor->GetGameObject()->GetComponentsInChildren<CBackgroundObject>(true)) tiles.emplace_back(tile);
        if (tiles.empty()) {
            engine::Log::Error("background layer '{}' has no tile", anchor->Name());
            continue;
        }
        CBackgroundObject* source = tiles.front();
        engine::Transform* parent = source->GetTransform()->Parent();
        // Counts on from the children already there: with 2 of them and 5 needed, n runs over 2, 3
        // and 4 and three copies are made.
        for (int n = static_cast<int>(anchor->ChildCount()); TilesPerLayer(width) > n; ++n) {
            engine::GameObject* copy = engine::Instantiate(source->GetGameObject(), parent);
            if (!copy) break;
            copy->SetName(source->Name() + "_" + std::to_string(n));
            // Endless mode dresses each new tile in the next picture set here.
            tiles.emplace_back(copy->GetComponent<CBackgroundObject>());
        }
    }
}

void CMapObjManager::InitForNewGame() {
    for (auto& tiles : m_Objects) {
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            // k is the place in the list as scrolling has left it, so whichever tile now stands
            // first takes place 0.
            if (tiles[k]) tiles[k]->InitForNewGame(static_cast<int>(k));
        }
    }
}

void CMapObjManager::CalObjectnScreen() {
    CCameraManager* cameras = CCameraManager::Instance();
    for (std::size_t i = 0; i < m_Objects.size(); ++i) {
        auto& tiles = m_Objects[i];
        if (tiles.empty() || !tiles.front()) continue;
        CBackgroundObject* first = tiles.front();
        if (cameras->GetCameraStartPos(static_cast<int>(i)) <= first->Right()) continue;
        tiles.erase(tiles.begin());
        // A layer with a single tile has an empty list after the erase, so back() cannot be asked
        // for the right end.
        float right = tiles.empty() ? first->Left() : tiles.back()->Right();
        tiles.emplace_back(first);
        first->SetPos({right, first->Pos().y});
        // Endless mode dresses the moved tile in the next picture set here.
    }
}

void CMapObjManager::Fields(engine::FieldVisitor& v) {
    v.Field("m_BGObjectAnchors", m_BGObjectAnchors);
    v.Field("bGLayerSpeeds", bGLayerSpeeds);
}

} // namespace Skydrift
