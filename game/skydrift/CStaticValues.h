#pragma once

namespace Skydrift {

// Design constants of the flight game.
struct CStaticValues {
    // The design screen's height in pixels: camera sizes and touch scaling start from it.
    static constexpr float baseHeight = 1080;
    // World units per design pixel.
    static constexpr float mainCamSizeValue = 0.1f;
};

} // namespace Skydrift
