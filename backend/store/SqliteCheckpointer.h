#pragma once

#include "backend/store/SqliteConnection.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace backend {

// Copies a SQLite file's write-ahead log back into the file on a thread of its own, so that no
// commit waits for it (and for the sync it needs) as it would with SQLite's automatic checkpoints.
class SqliteCheckpointer {
public:
    explicit SqliteCheckpointer(const std::string& file);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Installs itself on the writer's connection: it is asked once the log holds enough pages.
    void Watch(SqliteConnection& writer);

private:
    // Runs on the writer's thread after each commit, with the log's length in pages.
    void Committed(int logPages);
    void Request();
    void Run();

    SqliteConnection m_connection;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    int m_requestedAt = 0;  // the log's length at the last request; the writer's thread's only
    std::thread m_thread;
};

} // namespace backend
