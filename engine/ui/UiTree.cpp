/*
 * Turns the canvases into flat lists of elements, one list per layer, and uses them for drawing
 * and for pointer hits. Build walks each root canvas downwards, placing rectangles and handing
 * fade, clip and pointer blocking from parent to child in a State copied at each step. Draw goes
 * through the layers by sorting order, front element last; RaycastAll goes through the same lists
 * backwards. Both work on what the last Build stored, so Build has to run first, and references to
 * components are checked again before use.
 */
#include "engine/ui/UiTree.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace {

// What a component is to the layout, by its concrete type. One look-up a component replaces a
// search of the object's components for each kind the layout asks about.
enum Part : unsigned {
    kRectTransform = 1u << 0,
    kCanvas = 1u << 1,
    kCanvasGroup = 1u << 2,
    kMask = 1u << 3,
    kFitter = 1u << 4,
    kLayoutGroup = 1u << 5,
    kGraphic = 1u << 6,
    kRenderer = 1u << 7,
};

template <typename T>
unsigned PartIf(Component* c, Part part) {
    return dynamic_cast<T*>(c) ? part : 0u;
}

unsigned PartsOf(Component* c) {
    // Keyed by concrete type, so the casts below run once per type and thread, on the first
    // component met. Being thread_local, the map needs no lock.
    thread_local std::unordered_map<const std::type_info*, unsigned> parts;
    auto [entry, added] = parts.try_emplace(&typeid(*c), 0u);
    if (added) {
        // A type that is both Graphic and Renderer counts as a Graphic only. AddElements relies on
        // this to pick the right cast.
        entry->second = PartIf<RectTransform>(c, kRectTransform) | PartIf<Canvas>(c, kCanvas) | PartIf<CanvasGroup>(c, kCanvasGroup) |
                        PartIf<RectMask2D>(c, kMask) | PartIf<ContentSizeFitter>(c, kFitter) | PartIf<LayoutGroup>(c, kLayoutGroup) |
                        PartIf<Graphic>(c, kGraphic) | (PartIf<Graphic>(c, kGraphic) ? 0u : PartIf<Renderer>(c, kRenderer));
    }
    return entry->second;
}

// The first live component of each kind on an object, as GetComponent would find them.
struct Parts {
    unsigned present = 0;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    RectMask2D* mask = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;

    explicit Parts(const GameObject& object) {
        for (const auto& component : object.Components()) {
            Component* c = component.get();
            const unsigned kinds = PartsOf(c);
            if (!kinds) continue;
            // Drawing takes every graphic, destroyed or not, as before; lookups skip destroyed ones.
            present |= kinds & (kGraphic | kRenderer);
            if (c->IsDestroyed()) continue;
            // Kinds not seen on an earlier component. With a layout group already found, a second
            // one gives no fresh bit and the first pointer stays.
            const unsigned fresh = kinds & ~present;
            present |= kinds;
            if (fresh & kRectTransform) rect = static_cast<RectTransform*>(c);
            if (fresh & kCanvas) canvas = static_cast<Canvas*>(c);
            if (fresh & kMask) mask = static_cast<RectMask2D*>(c);
            if (fresh & kFitter) fitter = static_cast<ContentSizeFitter*>(c);
            if (fresh & kLayoutGroup) group = static_cast<LayoutGroup*>(c);
        }
    }
};

} // namespace

void UiTree::Build(float screenWidth, float screenHeight) {
    // Everything is rebuilt from nothing; indices into the old layers are void from here until
    // m_drawOrder is refilled below.
    m_layers.clear();
    for (Canvas* canvas : Canvas::All()) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        RectTransform* rt = canvas->GetRectTransform();
        if (!rt) continue;
        auto* scaler = canvas->GetComponent<CanvasScaler>();
        float scale = scaler ? scaler->ScaleFor({screenWidth, screenHeight}) : 1.f;
        // Written as a negation so that NaN falls back to 1 as well as zero and negative scales,
        // which would break the divisions below.
        if (!(scale > 0)) scale = 1;
        canvas->SetScaleFactor(scale);
        Transform* t = canvas->GetTransform();
        // Position at the screen's centre and pivot in the middle make the canvas cover the screen
        // exactly.
        t->SetPosition({screenWidth * 0.5f, screenHeight * 0.5f, t->Position().z});
        t->SetRotation(0);
        t->SetLocalScale({scale, scale, 1});
        rt->pivot = {0.5f, 0.5f};
        // The size is in canvas units: a 1920 by 1080 screen at scale 2 gives 960 by 540, which
        // the transform's scale brings back to pixels.
        rt->SetRootLayout({screenWidth / scale, screenHeight / scale});
        m_layers.push_back({canvas->sortingOrder, {}});
        State state;
        const Affine2D world = t->LocalToWorld();
        // The root's rectangle is set above and not by a parent, so its own elements are added
        // here and Visit starts at the children.
        AddElements(canvas->GetGameObject(), world, state, m_layers.size() - 1);
        for (const auto& child : canvas->GetGameObject()->Children())
            Visit(child.get(), rt->GetRect(), world, state, m_layers.size() - 1);
    }
    m_drawOrder.resize(m_layers.size());
    std::iota(m_drawOrder.begin(), m_drawOrder.end(), 0);
    // Stable, so layers of equal order keep the order they were created in: sorting orders 0, 5, 0
    // are drawn as layers 0, 2, 1.
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                     [&](std::size_t a, std::size_t b) { return m_layers[a].order < m_layers[b].order; });
}

void UiTree::Visit(GameObject* object, const Rect& parentRect, const Affine2D& parentWorld, State state, std::size_t layer) {
    // Skips the whole subtree, which then gets neither layout nor elements.
    if (!object->ActiveInHierarchy()) return;
    const Parts parts(*object);
    RectTransform* rt = parts.rect;
    // An object without a RectTransform hands its parent's rectangle on to its children.
    Rect rect = parentRect;
    if (rt) {
        LayoutUtility::LayOut(*rt, parentRect, parts.fitter, parts.group);
        rect = rt->GetRect();
    }
    // Built down the tree, as LocalToWorld multiplies it up: the same product, once an object.
    Transform* transform = object->GetTransform();
    // Read after LayOut, so that a position set by the layout is part of the matrix.
    const Vec3 scale = transform->LocalScale();
    const Affine2D world =
        parentWorld * Affine2D::FromTRS(transform->LocalPosition().xy(), transform->LocalRotation(), {scale.x, scale.y});
    if (Canvas* nested = parts.canvas) {
        if (!nested->Enabled()) return;
        nested->SetScaleFactor(std::fabs(world.Scale().y));
        // Moves this subtree to a layer of its own, while fade and clip still come from the
        // parents. `layer` is a copy, so siblings stay in the old one, and an index because
        // push_back may move the layers in memory.
        if (nested->overrideSorting) {
            m_layers.push_back({nested->sortingOrder, {}});
            layer = m_layers.size() - 1;
        }
    }
    if (parts.present & kCanvasGroup) {
        // Every enabled group on the object counts, not just the first, so Parts keeps only a bit
        // for them. An inherited alpha of 0.5 and a group's 0.5 give 0.25; with ignoreParentGroups
        // the result is 0.5.
        for (const auto& component : object->Components()) {
            if (component->IsDestroyed() || !(PartsOf(component.get()) & kCanvasGroup)) continue;
            auto* group = static_cast<CanvasGroup*>(component.get());
            if (!group->IsActiveAndEnabled()) continue;
            if (group->ignoreParentGroups) {
                state.alpha = 1;
                state.blocksRaycasts = true;
            }
            state.alpha *= group->alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        }
    }
    // Added before the children are visited, so they are drawn over their parent. It also comes
    // before the mask below, which therefore clips the children but not the object's own graphics.
    if (parts.present & (kGraphic | kRenderer)) AddElements(object, world, state, layer);
    RectMask2D* mask = parts.mask;
    if (mask && mask->IsActiveAndEnabled() && rt) {
        Rect bounds = rt->ScreenRect();
        // Nested masks can only narrow the clip.
        state.clip = state.clipped ? state.clip.Intersect(bounds) : bounds;
        state.clipped = true;
    }
    // By index: layout never adds children, but handlers reached from here might.
    const auto& children = object->Children();
    for (std::size_t i = 0; i < children.size(); ++i) Visit(children[i].get(), rect, world, state, layer);
}

void UiTree::AddElements(GameObject* object, const Affine2D& world, const State& state, std::size_t layer) {
    const std::uint64_t frame = Time::FrameCount();
    for (const auto& component : object->Components()) {
        Component* c = component.get();
        const unsigned kinds = PartsOf(c);
        if (!(kinds & (kGraphic | kRenderer))) continue;
        if (!static_cast<Behaviour*>(c)->IsActiveAndEnabled()) continue;
        Element e;
        e.world = world;
        e.alpha = state.alpha;
        e.clipped = state.clipped;
        e.clip = state.clip;
        if (kinds & kGraphic) {
            auto* graphic = static_cast<Graphic*>(c);
            e.graphic = graphic;
            e.raycast = state.blocksRaycasts && graphic->raycastTarget;
        } else {
            auto* renderer = static_cast<Renderer*>(c);
            // Claimed anew in each Build that reaches the renderer, under the current frame's
            // number. Renderer elements leave `raycast` false, so the pointer passes through them.
            renderer->ClaimForOverlay(frame);
            e.renderer = renderer;
        }
        m_layers[layer].elements.push_back(std::move(e));
    }
}

void UiTree::Draw(RenderDevice& device, DrawList& list) {
    const float height = static_cast<float>(device.Height());
    // Flips y, as UI coordinates grow upwards and device rows downwards: on a device 1080 high, y
    // 100 becomes 980.
    const Affine2D toDevice{1, 0, 0, -1, 0, height};
    const PixelRect view{0, 0, device.Width(), device.Height()};
    for (std::size_t index : m_drawOrder) {
        list.Clear();
        bool clipped = false;
        Rect clip{};
        for (Element& e : m_layers[index].elements) {
            // Only drawing skips faded-out elements; RaycastAll does not look at alpha, so
            // blocking the pointer is up to blocksRaycasts.
            if (e.alpha <= 0) continue;
            // The clip is set only when it differs from the previous element's, so runs of
            // elements under one mask share it.
            if (e.clipped != clipped || (e.clipped && !(e.clip == clip))) {
                clipped = e.clipped;
                clip = e.clip;
                if (clipped) {
                    // The rectangle's top edge becomes its first device row: y 100 and height 200
                    // on a device 1080 high start at row 780.
                    PixelRect r{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(height - clip.y - clip.h)),
                                static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
                    list.SetClip(&r);
                } else {
                    list.SetClip(nullptr);
                }
            }
            // Both references are empty if the component has gone since Build, and the element is
            // then passed over.
            if (Graphic* g = e.graphic.Get()) {
                UiDrawContext context{list, toDevice * e.world, e.alpha, std::fabs(e.world.Scale().y)};
                g->Draw(context);
            } else if (Renderer* r = e.renderer.Get()) {
                r->Collect(list, toDevice, e.alpha, view);
            }
        }
        list.Submit(device);
    }
}

std::vector<GameObject*> UiTree::RaycastAll(Vec2 screen) const {
    std::vector<GameObject*> hits;
    // Backwards through layers and elements, because what is drawn last lies on top.
    for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend(); ++it) {
        const auto& elements = m_layers[*it].elements;
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            if (!e->raycast) continue;
            Graphic* g = e->graphic.Get();
            // Asked again, since a handler may have disabled or destroyed the graphic after the
            // last Build.
            if (!g || !g->IsActiveAndEnabled()) continue;
            if (e->clipped && !e->clip.Contains(screen)) continue;
            RectTransform* rt = g->GetRectTransform();
            if (!rt) continue;
            // Taking the point into the graphic's own space keeps the test right for rotated and
            // scaled rectangles. Points on the edge count as inside.
            Vec2 local = e->world.Inverse().Apply(screen);
            Rect r = rt->GetRect();
            if (local.x < r.x || local.y < r.y || local.x > r.x + r.w || local.y > r.y + r.h) continue;
            hits.push_back(g->GetGameObject());
        }
    }
    return hits;
}

GameObject* UiTree::Raycast(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

std::size_t UiTree::ElementCount() const {
    std::size_t n = 0;
    for (const Layer& l : m_layers) n += l.elements.size();
    return n;
}

} // namespace engine
