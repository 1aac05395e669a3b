#pragma once

namespace engine::novel {

// Makes the presentation's components known to content files (the Novel/NovelRoot template).
void RegisterNovelComponents();

} // namespace engine::novel
