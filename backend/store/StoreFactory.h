#pragma once

#include "backend/store/Store.h"

#include <memory>
#include <string>

namespace backend {

// Opens a store from its address, such as "sqlite:/var/lib/lumivale/db.sqlite" or
// "postgresql://lumivale@db.internal/lumivale" (a libpq connection URI).
class StoreFactory {
public:
    static std::unique_ptr<Store> Open(const std::string& address);
    // The file of a "sqlite:" address, or "" for other kinds.
    static std::string SqliteFile(const std::string& address);
    static bool IsPostgres(const std::string& address);
};

} // namespace backend
