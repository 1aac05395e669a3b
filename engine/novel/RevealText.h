#pragma once

#include "engine/ui/Text.h"

#include <memory>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::novel {

// A text shown up to `visibleCharacters` (code points; the last one fades in by its fraction), laid
// out as the whole text would be, so words never jump to the next line while they appear. The text
// is drawn once; revealing only changes which part of it is shown.
class RevealText : public Text {
public:
    float visibleCharacters = 1e9f;

    RevealText();
    ~RevealText() override;
    void Draw(UiDrawContext& context) override;
    void Fields(FieldVisitor& v) override;

private:
    struct Line {
        int firstCharacter = 0;     // in the whole text
        std::vector<float> edges;   // pixel x after each character, from the line's left end
        float offset = 0;           // alignment within the widest line
    };
    void Prepare(const TextStyle& style);

    std::unique_ptr<Texture> m_texture;
    std::vector<Line> m_lines;
    float m_lineHeight = 0;
    std::string m_preparedText;
    TextStyle m_preparedStyle{};
    bool m_prepared = false;
};

} // namespace engine::novel
