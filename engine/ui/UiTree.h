#pragma once

#include "engine/core/Affine2D.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Renderer;
class RenderDevice;

// The canvases as laid out this frame: every rectangle placed, and the graphics in drawing order
// with their fade and clip, for drawing and for finding what the pointer is over.
class UiTree {
public:
    // Lays out every enabled root canvas for a screen of the given size (pixels).
    void Build(float screenWidth, float screenHeight);
    void Draw(RenderDevice& device, DrawList& list);

    // The topmost object under the point (screen pixels) that takes the pointer, or null.
    GameObject* Raycast(Vec2 screen) const;
    // Every object under the point that takes the pointer, topmost first.
    std::vector<GameObject*> RaycastAll(Vec2 screen) const;
    std::size_t ElementCount() const;

private:
    struct Element {
        Ref<Graphic> graphic;
        Ref<Renderer> renderer;
        Affine2D world;
        float alpha = 1;
        bool clipped = false;
        Rect clip{};
        bool raycast = false;
    };
    struct Layer {
        int order = 0;
        std::vector<Element> elements;
    };
    struct State {
        float alpha = 1;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip{};
    };

    void Visit(GameObject* object, const Rect& parentRect, const Affine2D& parentWorld, State state, std::size_t layer);
    void AddElements(GameObject* object, const Affine2D& world, const State& state, std::size_t layer);

    std::vector<Layer> m_layers;
    std::vector<std::size_t> m_drawOrder;  // layers by sorting order
};

} // namespace engine
