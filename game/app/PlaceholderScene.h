#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Text;
}

// Stands in for a scene a later part of the game fills: says what will be there, sets the bar's mode,
// lifts the loading cover and offers buttons on to the other scenes, so that every scene change lands
// somewhere visible.
class PlaceholderScene : public engine::Behaviour {
public:
    std::string placeholderFor;                 // what this scene will be
    int uiMode = 0;                             // the bar's mode here (UI)
    bool setMode = true;                        // false for scenes added to another (minigames)
    engine::Ref<engine::Text> tmp_Chapter;      // the story scene's: the chapter it was opened for

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

    // Button handlers, wired in the scene.
    void OnBtn_Load(const std::string& sceneKey);
    void OnBtn_Story(const std::string& chapterId);
};
