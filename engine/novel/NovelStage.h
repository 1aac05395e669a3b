#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/novel/Command.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}

namespace engine::novel {

class Cast;
struct ShownLine;

// The picture of the novel: backgrounds scaled to cover the screen, the characters standing on its
// bottom edge, the curtain for fades through black or white, the screen shake and the title card.
class NovelStage : public Behaviour {
public:
    Ref<RectTransform> backgroundLayer;
    Ref<RectTransform> characterLayer;
    Ref<Image> curtain;
    Ref<CanvasGroup> titleCard;
    Ref<Text> titleText;
    Ref<Text> subtitleText;

    // Plays a stage command; `instant` (skip) ends every transition at once.
    void Apply(const Command& command, const Cast& cast, bool instant);
    // The speaker stands in full light and the others a little dimmer; her expression changes first.
    void OnLine(const ShownLine& line, const Cast& cast, bool instant);
    // An empty stage.
    void Clear();
    // Who stands on the stage, for tests and tools.
    std::vector<std::string> ShownCharacters() const;
    std::string Background() const { return m_background; }

    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    struct Figure {
        Ref<GameObject> object;
        Ref<Image> image;
        Ref<Image> incoming;     // the next expression, fading in over the old one
        Ref<CanvasGroup> group;
        std::string expression;
        float position = 0.5f;   // 0..1 across the stage
        float slide = 0;         // offsets in design pixels
        float lift = 0;
        float shake = 0;
        float height = 900;
        bool flip = false;
        bool leaving = false;
        bool lit = true;
    };

    void ShowBackground(const BackgroundCommand& c, const Cast& cast, bool instant);
    void Show(const ShowCommand& c, const Cast& cast, bool instant);
    void Hide(const std::string& id, Transition transition, float seconds);
    void SetExpression(Figure& figure, const std::string& sprite, float seconds);
    Figure& MakeFigure(const std::string& id, float height);
    GameObject* AddBackground(const std::string& sprite, float alpha);
    Task CurtainSwap(std::string sprite, Color color, float seconds);
    Task ShowTitle(std::string title, std::string subtitle);
    void Punch(float* value, float size, float seconds, const Object* target);

    std::map<std::string, Figure> m_figures;
    std::vector<Ref<GameObject>> m_backgrounds;
    std::string m_background;
    float m_screenShake = 0;
    std::uint64_t m_titleGeneration = 0;
    bool m_titleShowing = false;
};

} // namespace engine::novel
