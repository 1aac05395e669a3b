#include "backend/store/StoreFactory.h"

#include "backend/store/SqliteStore.h"

namespace backend {
namespace {
constexpr std::string_view kSqlitePrefix = "sqlite:";
}

std::string StoreFactory::SqliteFile(const std::string& address) {
    if (address.rfind(kSqlitePrefix, 0) != 0) return {};
    return address.substr(kSqlitePrefix.size());
}

std::unique_ptr<Store> StoreFactory::Open(const std::string& address) {
    std::string file = SqliteFile(address);
    if (!file.empty()) return std::make_unique<SqliteStore>(file);
    throw StoreError("unknown store address '" + address + "' (expected sqlite:<file>)");
}

} // namespace backend
