#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
} // namespace engine

// Gives the map's big panorama segments their pictures only as the view comes near them: painting
// all of them would make the home slow to open, and most lie screens away (or in areas not reached).
// A segment within two view widths is painted ahead on a worker; within one it is shown.
class MapSegmentStreamer : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> view;
    std::vector<engine::Ref<engine::Image>> segments;
    std::vector<std::string> sprites;  // the picture of each segment, in the same order

    // How many segments have their picture so far.
    int ShownCount() const;

    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    std::vector<bool> m_shown;
    std::vector<bool> m_prepared;
};
