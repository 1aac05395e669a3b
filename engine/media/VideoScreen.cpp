/*
 * Builds a small tree of UI objects for a film and poses it for a given time. The constructor
 * makes a root with the background image, a masked frame of the film's own pixel size inside it,
 * and one graphic per film element inside the frame. Show then scales the frame to the area and
 * copies the state of the elements at that time onto their graphics, matching the two lists by
 * index. Nothing is carried from one Show to the next, so times may come in any order. The
 * destructor removes the tree.
 */
#include "engine/media/VideoScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {

// White pictures of the plain shapes, tinted by each element's colour.
const char* ShapeSprite(VideoElement::Shape shape) {
    // These names must match the ones EnsureShapeSprites loads.
    switch (shape) {
    case VideoElement::Shape::RoundRect: return "video/shape/roundrect";
    case VideoElement::Shape::Circle: return "video/shape/circle";
    case VideoElement::Shape::Star: return "video/shape/star";
    case VideoElement::Shape::Rect: break;
    }
    return "";
}

void EnsureShapeSprites() {
    SpriteLibrary& sprites = SpriteLibrary::Instance();
    // The three pictures are loaded together as one document, so finding the circle stands for all
    // of them.
    if (sprites.Has("video/shape/circle")) return;
    // The roundrect's border of 64 is wider than its corner radius of 48, so the curves lie wholly
    // in the corner pieces when the image is sliced, and the middle 64 of its 192 pixels stretch.
    const nlohmann::json document = {
        {"sprites",
         {{"video/shape/circle", {{"size", {256, 256}}, {"layers", {{{"shape", "circle"}, {"center", {128, 128}}, {"radius", 127}, {"fill", "#ffffff"}}}}}},
          {"video/shape/roundrect",
           {{"size", {192, 192}}, {"border", 64}, {"layers", {{{"shape", "roundrect"}, {"rect", {0, 0, 192, 192}}, {"radius", 48}, {"fill", "#ffffff"}}}}}},
          {"video/shape/star",
           {{"size", {256, 256}},
            {"layers", {{{"shape", "star"}, {"center", {128, 134}}, {"points", 5}, {"outer", 126}, {"inner", 54}, {"fill", "#ffffff"}}}}}}}}};
    std::string error;
    if (!sprites.LoadDocument(document, "video shapes", error)) Log::Error("video: {}", error);
}

RectTransform* AddRect(GameObject& object) {
    auto* rt = object.AddComponent<RectTransform>();
    rt->Stretch();
    return rt;
}

TextAnchor AnchorFor(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::Left: return TextAnchor::MiddleLeft;
    case HorizontalAlign::Right: return TextAnchor::MiddleRight;
    case HorizontalAlign::Center: break;
    }
    return TextAnchor::MiddleCenter;
}

} // namespace

VideoScreen::VideoScreen(GameObject& parent, std::shared_ptr<const VideoSequence> film)
    : m_film(std::move(film)), m_area(parent.GetComponent<RectTransform>()) {
    EnsureShapeSprites();
    auto root = GameObject::CreateDetached("VideoScreen");
    AddRect(*root);
    auto* ground = root->AddComponent<Image>();
    ground->color = m_film->background;

    auto frameObject = GameObject::CreateDetached("Frame");
    auto* frame = frameObject->AddComponent<RectTransform>();
    // The frame keeps the film's pixel size, so element positions and sizes can be used unscaled;
    // FitFrame scales the whole frame instead.
    frame->sizeDelta = m_film->frameSize;
    // Elements may move past the frame's edge; the mask keeps them off the bars.
    frameObject->AddComponent<RectMask2D>();
    m_frame = frame;

    for (const VideoElement& element : m_film->elements) {
        auto object = GameObject::CreateDetached(element.id.empty() ? "Element" : element.id);
        auto* rt = object->AddComponent<RectTransform>();
        // Both anchors sit at the frame's top left corner, the origin of film positions.
        rt->anchorMin = rt->anchorMax = {0, 1};
        Graphic* graphic = nullptr;
        if (element.kind == VideoElement::Kind::Text) {
            auto* text = object->AddComponent<Text>();
            text->text = element.text;
            text->fontSize = element.fontSize;
            text->bold = element.bold;
            text->alignment = AnchorFor(element.align);
            graphic = text;
        } else {
            auto* image = object->AddComponent<Image>();
            if (element.kind == VideoElement::Kind::Sprite) image->SetSprite(element.sprite);
            else image->SetSprite(ShapeSprite(element.shape));
            // Slicing keeps the corners round when the element is not square.
            if (element.kind == VideoElement::Kind::Shape && element.shape == VideoElement::Shape::RoundRect)
                image->type = ImageType::Sliced;
            graphic = image;
        }
        graphic->raycastTarget = false;
        // Hidden until Show finds the element visible at the time asked for.
        object->SetActive(false);
        // One entry is added per film element, with none skipped, because Show uses the same index
        // for both lists.
        m_elements.push_back(graphic);
        frameObject->AdoptChild(std::move(object));
    }
    root->AdoptChild(std::move(frameObject));
    // Joined to the parent last, when the tree is complete.
    m_root = parent.AdoptChild(std::move(root));
}

VideoScreen::~VideoScreen() {
    // The root may already be gone, for example together with its parent.
    if (GameObject* root = m_root.Get()) GameObject::Destroy(root);
}

void VideoScreen::FitFrame() {
    RectTransform* frame = m_frame.Get();
    RectTransform* area = m_area.Get();
    if (!frame || !area) return;
    Vec2 space = area->Size();
    Vec2 size = m_film->frameSize;
    // The smaller ratio fits the whole frame. A 1920x1080 film in an area of 1280x1024 gives 0.667
    // and 0.948, so it is shown at 1280x720 with bars of 152 above and below. Parse refuses frame
    // sizes of 0 or less, so the divisions hold.
    float fit = std::min(space.x / size.x, space.y / size.y);
    // Before the first layout the area has no size yet: show nothing rather than a dot.
    frame->GetGameObject()->SetActive(fit > 0);
    if (fit > 0) frame->GetTransform()->SetLocalScale({fit, fit, 1});
}

void VideoScreen::Show(float time) {
    // Fitted again on each call, so the film follows an area that is laid out late or resized.
    FitFrame();
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        Graphic* graphic = m_elements[i].Get();
        if (!graphic) continue;
        VideoElementState state = m_film->elements[i].StateAt(time);
        GameObject* object = graphic->GetGameObject();
        object->SetActive(state.visible);
        // A hidden element keeps its old pose, which is set anew once it is visible.
        if (!state.visible) continue;
        auto* rt = graphic->GetRectTransform();
        rt->sizeDelta = state.size;
        // Film y runs down and UI y runs up, so [960, 540] becomes (960, -540). The rotation below
        // changes sign for the same reason.
        rt->SetAnchoredPosition({state.position.x, -state.position.y});
        Transform* t = object->GetTransform();
        t->SetLocalRotation(-state.rotation);
        t->SetLocalScale({state.scale, state.scale, 1});
        graphic->color = state.color;
    }
}

} // namespace engine
