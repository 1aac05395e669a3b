#include "backend/store/SqliteCheckpointer.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

namespace backend {
namespace {

// SQLite's own default for its automatic checkpoints.
constexpr int kPagesBeforeCheckpoint = 1000;

} // namespace

SqliteCheckpointer::SqliteCheckpointer(const std::string& file)
    : m_connection(file, SqliteConnection::Access::ReadWrite), m_thread([this] { Run(); }) {}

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
            if (pages >= kPagesBeforeCheckpoint) static_cast<SqliteCheckpointer*>(self)->Request();
            return SQLITE_OK;
        },
        this);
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
        // Passive: it copies what no reader still needs and waits for nobody.
        int result = sqlite3_wal_checkpoint_v2(m_connection.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (result != SQLITE_OK && result != SQLITE_BUSY) {
            spdlog::warn("checkpointing the store failed: {}", sqlite3_errmsg(m_connection.Handle()));
        }
        lock.lock();
    }
}

} // namespace backend
