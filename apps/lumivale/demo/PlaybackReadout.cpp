/*
 * Writes one line a frame about an animator or, when none is set, a timeline. The line is rebuilt
 * in a local buffer, but the label is touched only when it differs from the last text written.
 */
#include "apps/lumivale/demo/PlaybackReadout.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace lumivale {

using namespace engine;

void PlaybackReadout::LateUpdate() {
    Text* label = text.Get();
    if (!label) return;
    char line[128] = "";
    if (Animator* a = animator.Get()) {
        std::snprintf(line, sizeof line, "%s · %.2f", a->CurrentStateName().c_str(), a->NormalizedTime());
    } else if (Timeline* t = timeline.Get()) {
        // Only a timeline that is not playing gets past the first test: at 5.0 s of 5.0 s it reads
        // ended, at 3.0 s paused, at 0 of 5.0 s stopped.
        const char* state = t->IsPlaying()                ? "playing"
                            : t->Time() >= t->Duration() ? "ended"
                            : t->Time() > 0              ? "paused"
                                                         : "stopped";
        std::snprintf(line, sizeof line, "%.1f s of %.1f s · %s", t->Time(), t->Duration(), state);
    }
    if (m_shown != line) {
        m_shown = line;
        label->SetText(line);
    }
}

void PlaybackReadout::Fields(FieldVisitor& v) {
    v.Field("animator", animator);
    v.Field("timeline", timeline);
    v.Field("text", text);
}

} // namespace lumivale
