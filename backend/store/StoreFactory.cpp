/*
 * Chooses the store class from the prefix of the address, trying SQLite first and PostgreSQL
 * second; an address matching neither throws StoreError.
 */
#include "backend/store/StoreFactory.h"

#include "backend/store/PostgresStore.h"
#include "backend/store/SqliteStore.h"

namespace backend {
namespace {
constexpr std::string_view kSqlitePrefix = "sqlite:";
}

std::string StoreFactory::SqliteFile(const std::string& address) {
    if (address.rfind(kSqlitePrefix, 0) != 0) return {};
    return address.substr(kSqlitePrefix.size());
}

bool StoreFactory::IsPostgres(const std::string& address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> StoreFactory::Open(const std::string& address) {
    std::string file = SqliteFile(address);
    // An empty name means another kind of address or a bare "sqlite:", so the latter falls through
    // to the throw.
    if (!file.empty()) return std::make_unique<SqliteStore>(file);
    if (IsPostgres(address)) return std::make_unique<PostgresStore>(address);
    throw StoreError("unknown store address '" + address + "' (expected sqlite:<file> or postgresql://...)");
}

} // namespace backend
