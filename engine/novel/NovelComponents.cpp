#include "engine/novel/NovelComponents.h"

namespace engine::novel {

void RegisterNovelComponents() {}

} // namespace engine::novel
