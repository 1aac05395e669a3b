#pragma once

#include "engine/assets/AssetOperation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// How many bytes the keys still need from the server (0 when everything is cached). Fails on a key the
// catalogue does not know.
class DownloadSizeOperation final : public AssetOperation {
public:
    explicit DownloadSizeOperation(std::vector<std::string> keys) : m_keys(std::move(keys)) {}

    std::int64_t Size() const { return m_size; }

protected:
    void Advance(AssetCatalog& catalog) override;

private:
    std::vector<std::string> m_keys;
    std::int64_t m_size = 0;
};

} // namespace engine
