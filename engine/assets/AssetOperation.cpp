/*
 * Ends a request once: the first Succeed or Fail sets the result, and later calls change nothing.
 */
#include "engine/assets/AssetOperation.h"

#include "engine/core/Log.h"

namespace engine {

void AssetOperation::Succeed() {
    if (m_done) return;
    m_done = true;
    m_progress = 1;
}

void AssetOperation::Fail(std::string error) {
    if (m_done) return;
    m_done = true;
    m_error = std::move(error);
    Log::Error("asset catalogue: {}", m_error);
}

} // namespace engine
