#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Clips the drawing and the pointer hits of everything below it to its rectangle (scroll views).
class RectMask2D : public Behaviour {};

} // namespace engine
