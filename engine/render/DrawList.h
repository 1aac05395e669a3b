#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

// Quads gathered for one pass, then sent to the device in as few calls as the order allows:
// neighbours with the same texture and clip go out together.
struct DrawSortKey {
    int order = 0;  // sorting order: higher draws later
    float z = 0;    // then farther (higher z) first
};

class DrawList {
public:
    using SortKey = DrawSortKey;

    void Clear();
    // Starts an item (one renderer or graphic); its quads follow with AddQuad.
    void Begin(Texture* texture, SortKey key = {});
    // Corners in device pixels, in order around the quad, with their texture coordinates.
    void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color);
    // Drawing after this is limited to `clip` (null lifts it); breaks batches.
    void SetClip(const PixelRect* clip);

    // Orders items by sort key (stable). Without it items draw in the order they came.
    void Sort();
    void Submit(RenderDevice& device);

    std::size_t QuadCount() const { return m_vertices.size() / 4; }
    std::size_t ItemCount() const { return m_items.size(); }
    int LastDrawCalls() const { return m_drawCalls; }

private:
    struct Item {
        Texture* texture;
        SortKey key;
        std::uint32_t sequence;
        std::uint32_t firstVertex;
        std::uint32_t vertexCount;
        int clip;  // index into m_clips, -1 for none
    };
    std::vector<Item> m_items;
    std::vector<Vertex> m_vertices;
    std::vector<PixelRect> m_clips;
    int m_currentClip = -1;
    std::vector<Vertex> m_batch;
    std::vector<int> m_indices;
    int m_drawCalls = 0;
};

} // namespace engine
