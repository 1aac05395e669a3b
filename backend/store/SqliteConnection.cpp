/*
 * Opens a SQLite file and keeps each SQL text's prepared statement in a map, turning failures to
 * open, prepare or execute into StoreError.
 */
#include "backend/store/SqliteConnection.h"

#include "backend/store/Store.h"

#include <sqlite3.h>

namespace backend {

SqliteConnection::SqliteConnection(const std::string& file, Access access) {
    int flags = SQLITE_OPEN_NOMUTEX |
                (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // SQLite usually hands back a handle even when opening fails, and the destructor does not
        // run after a throwing constructor, so it is closed here.
        sqlite3_close(m_db);
        throw StoreError("cannot open the store file " + file + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 10000);
}

SqliteConnection::~SqliteConnection() {
    // Statements must be finalized first, since sqlite3_close refuses a connection that still has
    // some.
    m_statements.clear();
    sqlite3_close(m_db);
}

SqliteStatement& SqliteConnection::Statement(const std::string& sql) {
    auto& slot = m_statements[sql];
    // If preparing throws, the slot stays empty and the next call tries again.
    if (!slot) slot = std::make_unique<SqliteStatement>(m_db, sql);
    return *slot;
}

void SqliteConnection::Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

int SqliteConnection::Changes() const { return sqlite3_changes(m_db); }

} // namespace backend
