#pragma once

#include "backend/store/SqliteStatement.h"

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace backend {

// One connection to a SQLite file with its prepared statements. Used by one thread at a time.
class SqliteConnection {
public:
    enum class Access { ReadWrite, ReadOnly };

    SqliteConnection(const std::string& file, Access access);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The statement for `sql`, prepared once and kept.
    SqliteStatement& Statement(const std::string& sql);
    void Execute(const std::string& sql);
    // Rows changed by the last statement.
    int Changes() const;
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> m_statements;
};

} // namespace backend
