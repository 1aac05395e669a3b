#pragma once

#include "backend/store/Store.h"

#include <string>

namespace backend {

// Fills the tree from a content folder where it is still empty: GameData, ActiveState,
// AddressBaseUrl and the remote-configuration defaults (key by key).
class Seeder {
public:
    explicit Seeder(Store& store);
    // Throws std::runtime_error naming the file when a seed file is not valid JSON.
    void Seed(const std::string& contentDir);

private:
    void SeedNode(const std::string& path, const std::string& file, bool required);
    void SeedConfig(const std::string& file);

    Store& m_store;
};

} // namespace backend
