/*
 * Builds the table that maps property names to typed getters and setters, which clip parsing
 * searches to bind its tracks. Values travel as plain float arrays: one float for a scalar or
 * flag, two or three for a vector, four for a colour in r, g, b, a order. The constructor fills in
 * the engine's own entries on the first call to Instance(), and Register() adds or replaces
 * entries later.
 */
#include "engine/anim/AnimatedProperty.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

void ReadColor(const Color& c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
Color ToColor(const float* in) { return {in[0], in[1], in[2], in[3]}; }
void ReadVec2(Vec2 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
}
void ReadVec3(Vec3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The helpers from here on cover plain public fields. The member pointer is captured by value, so
// the closures outlive this call. They write the field directly, so a property whose change must
// go through a setter needs its own RegisterFloats call instead.
template <typename T>
void RegisterColor(AnimatedProperties& p, const std::string& name, Color T::*field) {
    p.RegisterFloats<T>(name, 4, [field](T& t, float* out) { ReadColor(t.*field, out); },
                        [field](T& t, const float* in) { t.*field = ToColor(in); });
}

template <typename T>
void RegisterVec2(AnimatedProperties& p, const std::string& name, Vec2 T::*field) {
    p.RegisterFloats<T>(name, 2, [field](T& t, float* out) { ReadVec2(t.*field, out); },
                        [field](T& t, const float* in) { t.*field = {in[0], in[1]}; });
}

template <typename T>
void RegisterFloat(AnimatedProperties& p, const std::string& name, float T::*field) {
    p.RegisterFloats<T>(name, 1, [field](T& t, float* out) { out[0] = t.*field; }, [field](T& t, const float* in) { t.*field = in[0]; });
}

} // namespace

// Built on first use, so the built-in properties are there for any caller, whatever the order of
// static initialisation.
AnimatedProperties& AnimatedProperties::Instance() {
    static AnimatedProperties properties;
    return properties;
}

AnimatedProperties::AnimatedProperties() {
    // Flags travel as 0 or 1 and are read back with a threshold of 0.5. The final `true` marks the
    // property as held, so keys step from one value to the next and no in-between value reaches
    // SetActive.
    RegisterFloats<GameObject>(
        "GameObject.active", 1, [](GameObject& o, float* out) { out[0] = o.ActiveSelf() ? 1.f : 0.f; },
        [](GameObject& o, const float* in) { o.SetActive(in[0] > 0.5f); }, true);

    RegisterFloats<Transform>(
        "Transform.localPosition", 3, [](Transform& t, float* out) { ReadVec3(t.LocalPosition(), out); },
        [](Transform& t, const float* in) { t.SetLocalPosition({in[0], in[1], in[2]}); });
    RegisterFloats<Transform>(
        "Transform.localRotation", 1, [](Transform& t, float* out) { out[0] = t.LocalRotation(); },
        [](Transform& t, const float* in) { t.SetLocalRotation(in[0]); });
    RegisterFloats<Transform>(
        "Transform.localScale", 3, [](Transform& t, float* out) { ReadVec3(t.LocalScale(), out); },
        [](Transform& t, const float* in) { t.SetLocalScale({in[0], in[1], in[2]}); });

    // Reads the field but writes through the setter, unlike the rect properties below, which are
    // written directly.
    RegisterFloats<RectTransform>(
        "RectTransform.anchoredPosition", 2, [](RectTransform& r, float* out) { ReadVec2(r.anchoredPosition, out); },
        [](RectTransform& r, const float* in) { r.SetAnchoredPosition({in[0], in[1]}); });
    RegisterVec2(*this, "RectTransform.sizeDelta", &RectTransform::sizeDelta);
    RegisterVec2(*this, "RectTransform.anchorMin", &RectTransform::anchorMin);
    RegisterVec2(*this, "RectTransform.anchorMax", &RectTransform::anchorMax);
    RegisterVec2(*this, "RectTransform.pivot", &RectTransform::pivot);

    RegisterColor(*this, "SpriteRenderer.color", &SpriteRenderer::color);
    RegisterVec2(*this, "SpriteRenderer.size", &SpriteRenderer::size);
    RegisterFloats<SpriteRenderer>(
        "SpriteRenderer.flipX", 1, [](SpriteRenderer& s, float* out) { out[0] = s.flipX ? 1.f : 0.f; },
        [](SpriteRenderer& s, const float* in) { s.flipX = in[0] > 0.5f; }, true);
    // Sprite properties get only `setSprite`; `get` and `set` stay empty, so check IsSprite()
    // before calling either.
    RegisterSprite<SpriteRenderer>("SpriteRenderer.sprite", [](SpriteRenderer& s, const std::string& name) { s.SetSprite(name); });

    RegisterColor(*this, "Graphic.color", &Graphic::color);
    // Naming the type makes the finder look for an Image. Left to deduction, a pointer to a member
    // inherited from a base class would yield that base instead.
    RegisterColor<Image>(*this, "Image.color", &Image::color);
    RegisterColor<Text>(*this, "Text.color", &Text::color);
    RegisterFloat<Image>(*this, "Image.fillAmount", &Image::fillAmount);
    RegisterSprite<Image>("Image.sprite", [](Image& i, const std::string& name) { i.SetSprite(name); });
    RegisterFloat<Text>(*this, "Text.fontSize", &Text::fontSize);
    RegisterFloat(*this, "CanvasGroup.alpha", &CanvasGroup::alpha);

    RegisterColor(*this, "WorldText.color", &WorldText::color);
    RegisterFloat(*this, "WorldText.fontSize", &WorldText::fontSize);
}

// A second registration under the same name overwrites the entry in place. Map nodes don't move,
// so pointers handed out by Find(), such as AnimationTrack::binding, stay valid and see the new
// content.
void AnimatedProperties::Register(AnimatedProperty property) {
    std::string name = property.name;
    m_properties[name] = std::move(property);
}

const AnimatedProperty* AnimatedProperties::Find(std::string_view name) const {
    auto it = m_properties.find(name);
    return it == m_properties.end() ? nullptr : &it->second;
}

} // namespace engine
