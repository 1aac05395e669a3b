#include "backend/store/SqliteCheckpointer.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

namespace backend {
namespace {

// SQLite's own default for its automatic checkpoints.
constexpr int kPagesBeforeCheckpoint = 1000;
// A passive checkpoint never empties a log that the writer keeps adding to while readers come and
// go, so past this the log is started over with a short pause of the writer.
constexpr int kPagesBeforeRestart = 4 * kPagesBeforeCheckpoint;

} // namespace

SqliteCheckpointer::SqliteCheckpointer(const std::string& file)
    : m_connection(file, SqliteConnection::Access::ReadWrite) {
    // A connection finds the log only once it has read the file; until then a checkpoint does nothing.
    m_connection.Execute("SELECT count(*) FROM sqlite_master");
    m_thread = std::thread([this] { Run(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SqliteCheckpointer::Watch(SqliteConnection& writer) {
    writer.Execute("PRAGMA wal_autocheckpoint=0");
    sqlite3_wal_hook(
        writer.Handle(),
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteCheckpointer*>(self)->Committed(pages);
            return SQLITE_OK;
        },
        this);
}

void SqliteCheckpointer::Committed(int logPages) {
    // The log only starts over once a checkpoint has copied all of it and no reader still uses
    // it; until then it stays long, and asking at every commit would checkpoint (and sync the
    // file) back to back. Ask again once it has grown by as much, or when it has started over.
    if (logPages < m_requestedAt) m_requestedAt = 0;
    if (logPages < kPagesBeforeCheckpoint || logPages - m_requestedAt < kPagesBeforeCheckpoint) return;
    m_requestedAt = logPages;
    Request();
}

void SqliteCheckpointer::Request() {
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

void SqliteCheckpointer::Run() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping) return;
        m_requested = false;
        lock.unlock();
        // Passive first: it copies what no reader still needs and waits for nobody.
        int logPages = 0;
        int result = sqlite3_wal_checkpoint_v2(m_connection.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
        if (result == SQLITE_OK && logPages >= kPagesBeforeRestart) {
            // Most of the log is copied by now; the restart copies the rest while the writer waits.
            result = sqlite3_wal_checkpoint_v2(m_connection.Handle(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        if (result != SQLITE_OK && result != SQLITE_BUSY) {
            spdlog::warn("checkpointing the store failed: {}", sqlite3_errmsg(m_connection.Handle()));
        }
        lock.lock();
    }
}

} // namespace backend
