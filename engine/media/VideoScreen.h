#pragma once

#include "engine/core/Ref.h"
#include "engine/media/VideoSequence.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Graphic;
class RectTransform;

// Shows a film inside a UI rectangle: the film's frame scaled to fit and centred over its background
// colour (which also fills the bars), one image or text per element. It takes the pointer, so taps
// do not reach what lies under the film.
class VideoScreen {
public:
    // Builds the screen as a child of `parent`, an object with a RectTransform under a canvas.
    VideoScreen(GameObject& parent, std::shared_ptr<const VideoSequence> film);
    // Removes the screen's objects.
    ~VideoScreen();
    VideoScreen(const VideoScreen&) = delete;
    VideoScreen& operator=(const VideoScreen&) = delete;

    // Puts every element where it is at `time` seconds into the film.
    void Show(float time);
    GameObject* Root() const { return m_root.Get(); }

private:
    void FitFrame();

    std::shared_ptr<const VideoSequence> m_film;
    Ref<RectTransform> m_area;  // the rectangle the film fills
    Ref<GameObject> m_root;
    Ref<RectTransform> m_frame;
    std::vector<Ref<Graphic>> m_elements;  // one per film element, in the film's order
};

} // namespace engine
