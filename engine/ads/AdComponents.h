#pragma once

namespace engine {

// The advertising layer's components: AdService and AdCard.
void RegisterAdComponents();

} // namespace engine
