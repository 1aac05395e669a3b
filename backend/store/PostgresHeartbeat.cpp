#include "backend/store/PostgresHeartbeat.h"

#include "backend/store/Store.h"
#include "backend/store/Utf8.h"

#include <spdlog/spdlog.h>

namespace backend {
namespace {

// Other processes read the change log within moments; a minute leaves room for a slow one.
constexpr const char* kPruneLog = "DELETE FROM change_log WHERE committed_at < now() - interval '60 seconds'";
constexpr int kBeatsPerPrune = 10;

} // namespace

PostgresHeartbeat::PostgresHeartbeat(const std::string& address, std::string process, std::function<void()> orphansTaken)
    : m_connection(address), m_process(std::move(process)), m_orphansTaken(std::move(orphansTaken)) {
    m_connection.Run("INSERT INTO server_processes(id, heartbeat_at) VALUES($1, now())", {m_process});
    TakeOverOrphans();
}

PostgresHeartbeat::~PostgresHeartbeat() {
    Stop();
    try {
        // Registrations still held (their writes failed) go to the next process that beats.
        m_connection.Run("DELETE FROM server_processes WHERE id = $1", {m_process});
    } catch (const std::exception& error) {
        spdlog::warn("could not sign this server out of the database: {}", Utf8::Sanitized(error.what()));
    }
}

void PostgresHeartbeat::Start() { m_thread = std::thread([this] { Loop(); }); }

void PostgresHeartbeat::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void PostgresHeartbeat::Loop() {
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, kInterval, [this] { return m_stopping; })) {
        lock.unlock();
        try {
            if (m_connection.IsBroken()) m_connection.Reconnect();
            Beat();
            if (TakeOverOrphans()) m_orphansTaken();
            if (m_failing) spdlog::info("the heartbeat reaches the database again");
            m_failing = false;
        } catch (const std::exception& error) {
            // Said once per outage, not every second.
            if (!m_failing) spdlog::error("the heartbeat failed: {}", Utf8::Sanitized(error.what()));
            m_failing = true;
        }
        lock.lock();
    }
}

void PostgresHeartbeat::Beat() {
    auto beat = m_connection.Run("UPDATE server_processes SET heartbeat_at = now() WHERE id = $1", {m_process});
    if (beat.Changed() == 0) {
        spdlog::warn("this server's heartbeat was late and another server took its on-disconnect writes over");
        m_connection.Run("INSERT INTO server_processes(id, heartbeat_at) VALUES($1, now())", {m_process});
    }
    if (++m_beats % kBeatsPerPrune == 0) m_connection.Execute(kPruneLog);
}

bool PostgresHeartbeat::TakeOverOrphans() {
    return m_connection.InTransaction([this] {
        std::string seconds = std::to_string(kTakeOver.count());
        auto gone = m_connection.Run(
            "DELETE FROM server_processes WHERE heartbeat_at < now() - make_interval(secs => $1::int) RETURNING id",
            {seconds});
        auto taken = m_connection.Run(
            "UPDATE disconnect_writes SET owner = $1, orphaned = true WHERE owner <> $1 AND "
            "owner NOT IN (SELECT id FROM server_processes)",
            {m_process});
        for (int row = 0; row < gone.Rows(); ++row) {
            spdlog::warn("server process {} stopped beating; this one takes its on-disconnect writes over",
                         Utf8::Sanitized(gone.Text(row, 0)));
        }
        if (taken.Changed() > 0) return true;
        return m_connection.Run("SELECT 1 FROM disconnect_writes WHERE owner = $1 AND orphaned LIMIT 1", {m_process})
                   .Rows() > 0;
    });
}

} // namespace backend
