/*
 * Wraps one prepared statement through its cycle of binding, stepping, reading columns and
 * resetting. Errors from preparing, binding and stepping become StoreError with SQLite's message.
 */
#include "backend/store/SqliteStatement.h"

#include "backend/store/Store.h"

#include <sqlite3.h>

namespace backend {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : m_db(db) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_statement,
                           nullptr) != SQLITE_OK) {
        throw StoreError(std::string("sqlite prepare failed: ") + sqlite3_errmsg(db));
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so callers may bind temporaries such as a
    // computed range bound.
    if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        throw StoreError(std::string("sqlite bind failed: ") + sqlite3_errmsg(m_db));
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t number) {
    if (sqlite3_bind_int64(m_statement, index, number) != SQLITE_OK) {
        throw StoreError(std::string("sqlite bind failed: ") + sqlite3_errmsg(m_db));
    }
    return *this;
}

// Columns may be read only after this returned true, and their values last until the next step or
// reset.
bool SqliteStatement::Step() {
    int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw StoreError(std::string("sqlite step failed: ") + sqlite3_errmsg(m_db));
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    // A statement that has been stepped accepts no new bindings until it is reset. Resetting alone
    // keeps the old values, so they are cleared too.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    // SQL NULL reads as an empty string.
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(m_statement, column); }

} // namespace backend
