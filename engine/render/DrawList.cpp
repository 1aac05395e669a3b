/*
 * Collects textured quads as items and sends them to a device, merging neighbours where it can.
 * Begin opens an item, AddQuad appends vertices to the newest one, Sort optionally reorders the
 * items, and Submit walks them. Submit leaves the items in place, so Clear has to run before the
 * next list is gathered.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::Clear() {
    m_items.clear();
    m_vertices.clear();
    m_clips.clear();
    m_currentClip = -1;
}

void DrawList::Begin(Texture* texture, SortKey key) {
    auto first = static_cast<std::uint32_t>(m_vertices.size());
    // The item copies the current clip index, so SetClip affects items begun after it. Its
    // vertices start at the present end of the shared array and must stay contiguous.
    m_items.push_back({texture, key, static_cast<std::uint32_t>(m_items.size()), first, 0, m_currentClip});
}

void DrawList::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color) {
    // Quads added before the first Begin get an item without a texture.
    if (m_items.empty()) Begin(nullptr);
    Vertex v;
    v.SetColor(color);
    for (int i = 0; i < 4; ++i) {
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.u = uvs[i].x;
        v.v = uvs[i].y;
        m_vertices.push_back(v);
    }
    m_items.back().vertexCount += 4;
}

void DrawList::SetClip(const PixelRect* clip) {
    if (!clip) {
        m_currentClip = -1;
        return;
    }
    m_clips.push_back(*clip);
    m_currentClip = static_cast<int>(m_clips.size()) - 1;
}

void DrawList::Sort() {
    // Only the items move; firstVertex still finds their vertices. Order 0 draws before order 1,
    // and within one order z 5 draws before z 2.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        if (a.key.order != b.key.order) return a.key.order < b.key.order;
        return a.key.z > b.key.z;
    });
}

namespace {

// A quad whose corners form an upright rectangle with texture coordinates that grow the same way
// and one colour: it can go out as a plain rectangle copy.
bool IsUprightRect(const Vertex* v) {
    // The strict comparisons send mirrored, rotated and empty quads down the triangle path.
    bool corners = v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x && v[0].x < v[1].x &&
                   v[0].y < v[3].y;
    bool uvs = v[0].v == v[1].v && v[1].u == v[2].u && v[2].v == v[3].v && v[3].u == v[0].u && v[0].u < v[1].u &&
               v[0].v < v[3].v;
    bool colour = true;
    for (int i = 1; i < 4; ++i)
        colour = colour && v[i].r == v[0].r && v[i].g == v[0].g && v[i].b == v[0].b && v[i].a == v[0].a;
    return corners && uvs && colour;
}

} // namespace

void DrawList::Submit(RenderDevice& device) {
    m_drawCalls = 0;
    auto flush = [&](Texture* texture) {
        if (m_batch.empty()) return;
        m_indices.clear();
        for (int q = 0; q < static_cast<int>(m_batch.size()) / 4; ++q) {
            int b = q * 4;
            // Two triangles share the diagonal from corner 0 to corner 2; the second quad, with b
            // = 4, gives 4, 5, 6, 4, 6, 7.
            m_indices.insert(m_indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        device.DrawTriangles(texture, m_batch.data(), static_cast<int>(m_batch.size()), m_indices.data(),
                             static_cast<int>(m_indices.size()));
        ++m_drawCalls;
        m_batch.clear();
    };
    Texture* batchTexture = nullptr;
    int batchClip = -1;  // whatever clip the caller set stays until an item asks for its own
    auto sameClip = [&](int a, int b) {
        // Clips are compared by value as well, because setting the same rectangle twice stores two
        // entries that need not split a batch.
        if (a == b) return true;
        if (a < 0 || b < 0) return false;
        const PixelRect &x = m_clips[a], &y = m_clips[b];
        return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
    };
    for (const Item& item : m_items) {
        if (item.vertexCount == 0) continue;
        bool clipChanges = !sameClip(item.clip, batchClip);
        if (item.texture != batchTexture || clipChanges) {
            // Waiting quads belong to the old texture and clip, so they must go out before either
            // changes.
            flush(batchTexture);
            batchTexture = item.texture;
            if (clipChanges) {
                device.SetClip(item.clip >= 0 ? &m_clips[item.clip] : nullptr);
                batchClip = item.clip;
            }
        }
        for (std::uint32_t q = 0; q < item.vertexCount; q += 4) {
            const Vertex* v = &m_vertices[item.firstVertex + q];
            if (IsUprightRect(v)) {
                // Earlier quads still in the batch have to be drawn first, or this rectangle would
                // end up beneath them.
                flush(batchTexture);
                const std::uint8_t tint[4] = {v[0].r, v[0].g, v[0].b, v[0].a};
                device.DrawRect(item.texture, v[0].u, v[0].v, v[2].u, v[2].v, v[0].x, v[0].y, v[1].x - v[0].x, v[3].y - v[0].y, tint);
                ++m_drawCalls;
            } else {
                m_batch.insert(m_batch.end(), v, v + 4);
            }
        }
    }
    flush(batchTexture);
    if (batchClip >= 0) device.SetClip(nullptr);
}

} // namespace engine
