#pragma once

namespace engine {

// Registers the video player (VideoPlayer) by name.
void RegisterMediaComponents();

} // namespace engine
