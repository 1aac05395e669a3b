/*
 * Picks the seconds a stage command lasts: a time given in the command wins, even for a cut, and
 * otherwise the kind of transition decides.
 */
#include "engine/novel/Transitions.h"

namespace engine::novel {

float TransitionSeconds(const BackgroundCommand& c) {
    if (c.seconds) return *c.seconds;
    switch (c.transition) {
    case Transition::Cut: return 0;
    case Transition::Black: return 1.6f;
    case Transition::White: return 0.8f;
    default: return 1;
    }
}

// Without a given time, a cut takes none, a slide 0.5 s and other transitions 0.4 s.
float TransitionSeconds(const ShowCommand& c) {
    if (c.seconds) return *c.seconds;
    return c.transition == Transition::Cut ? 0 : c.transition == Transition::Slide ? 0.5f : 0.4f;
}

float TransitionSeconds(const HideCommand& c) {
    if (c.seconds) return *c.seconds;
    return c.transition == Transition::Cut ? 0 : c.transition == Transition::Slide ? 0.5f : 0.4f;
}

float TransitionSeconds(const MoveCommand& c) { return c.seconds ? *c.seconds : 0.6f; }

} // namespace engine::novel
