#include "engine/ui/UiTree.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

void UiTree::Build(float screenWidth, float screenHeight) {
    m_layers.clear();
    for (Canvas* canvas : Canvas::All()) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        RectTransform* rt = canvas->GetRectTransform();
        if (!rt) continue;
        auto* scaler = canvas->GetComponent<CanvasScaler>();
        float scale = scaler ? scaler->ScaleFor({screenWidth, screenHeight}) : 1.f;
        if (!(scale > 0)) scale = 1;
        canvas->SetScaleFactor(scale);
        Transform* t = canvas->GetTransform();
        t->SetPosition({screenWidth * 0.5f, screenHeight * 0.5f, t->Position().z});
        t->SetRotation(0);
        t->SetLocalScale({scale, scale, 1});
        rt->pivot = {0.5f, 0.5f};
        rt->SetRootLayout({screenWidth / scale, screenHeight / scale});
        m_layers.push_back({canvas->sortingOrder, {}});
        State state;
        AddElements(canvas->GetGameObject(), state, m_layers.size() - 1);
        for (const auto& child : canvas->GetGameObject()->Children()) Visit(child.get(), rt->GetRect(), state, m_layers.size() - 1);
    }
    m_drawOrder.resize(m_layers.size());
    std::iota(m_drawOrder.begin(), m_drawOrder.end(), 0);
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                     [&](std::size_t a, std::size_t b) { return m_layers[a].order < m_layers[b].order; });
}

void UiTree::Visit(GameObject* object, const Rect& parentRect, State state, std::size_t layer) {
    if (!object->ActiveInHierarchy()) return;
    RectTransform* rt = object->GetComponent<RectTransform>();
    Rect rect = parentRect;
    if (rt) {
        LayoutUtility::LayOut(*object, *rt, parentRect);
        rect = rt->GetRect();
    }
    if (Canvas* nested = object->GetComponent<Canvas>()) {
        if (!nested->Enabled()) return;
        nested->SetScaleFactor(std::fabs(object->GetTransform()->LocalToWorld().Scale().y));
        if (nested->overrideSorting) {
            m_layers.push_back({nested->sortingOrder, {}});
            layer = m_layers.size() - 1;
        }
    }
    for (CanvasGroup* group : object->GetComponents<CanvasGroup>()) {
        if (!group->IsActiveAndEnabled()) continue;
        if (group->ignoreParentGroups) {
            state.alpha = 1;
            state.blocksRaycasts = true;
        }
        state.alpha *= group->alpha;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    AddElements(object, state, layer);
    auto* mask = object->GetComponent<RectMask2D>();
    if (mask && mask->IsActiveAndEnabled() && rt) {
        Rect bounds = rt->ScreenRect();
        state.clip = state.clipped ? state.clip.Intersect(bounds) : bounds;
        state.clipped = true;
    }
    // By index: layout never adds children, but handlers reached from here might.
    const auto& children = object->Children();
    for (std::size_t i = 0; i < children.size(); ++i) Visit(children[i].get(), rect, state, layer);
}

void UiTree::AddElements(GameObject* object, const State& state, std::size_t layer) {
    const std::uint64_t frame = Time::FrameCount();
    bool found = false;
    Affine2D world;
    for (const auto& component : object->Components()) {
        Component* c = component.get();
        auto* graphic = ComponentCast<Graphic>(c);
        auto* renderer = graphic ? nullptr : ComponentCast<Renderer>(c);
        if (!graphic && !renderer) continue;
        if (!static_cast<Behaviour*>(c)->IsActiveAndEnabled()) continue;
        if (!found) {
            world = object->GetTransform()->LocalToWorld();
            found = true;
        }
        Element e;
        e.world = world;
        e.alpha = state.alpha;
        e.clipped = state.clipped;
        e.clip = state.clip;
        if (graphic) {
            e.graphic = graphic;
            e.raycast = state.blocksRaycasts && graphic->raycastTarget;
        } else {
            renderer->ClaimForOverlay(frame);
            e.renderer = renderer;
        }
        m_layers[layer].elements.push_back(std::move(e));
    }
}

void UiTree::Draw(RenderDevice& device, DrawList& list) {
    const float height = static_cast<float>(device.Height());
    const Affine2D toDevice{1, 0, 0, -1, 0, height};
    const PixelRect view{0, 0, device.Width(), device.Height()};
    for (std::size_t index : m_drawOrder) {
        list.Clear();
        bool clipped = false;
        Rect clip{};
        for (Element& e : m_layers[index].elements) {
            if (e.alpha <= 0) continue;
            if (e.clipped != clipped || (e.clipped && !(e.clip == clip))) {
                clipped = e.clipped;
                clip = e.clip;
                if (clipped) {
                    PixelRect r{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(height - clip.y - clip.h)),
                                static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
                    list.SetClip(&r);
                } else {
                    list.SetClip(nullptr);
                }
            }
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
    for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend(); ++it) {
        const auto& elements = m_layers[*it].elements;
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            if (!e->raycast) continue;
            Graphic* g = e->graphic.Get();
            if (!g || !g->IsActiveAndEnabled()) continue;
            if (e->clipped && !e->clip.Contains(screen)) continue;
            RectTransform* rt = g->GetRectTransform();
            if (!rt) continue;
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
