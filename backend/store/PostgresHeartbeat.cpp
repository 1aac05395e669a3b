/*
 * Runs two timed loops, each on its own thread and its own connection: one renews this process's
 * row in server_processes, the other looks for rows that have gone stale. The constructor
 * registers the process and does a first look itself, before either thread exists. Both loops
 * sleep on one condition variable, so Stop wakes them together and then joins them. The beating
 * loop also trims the change log now and then.
 */
#include "backend/store/PostgresHeartbeat.h"

#include "backend/store/Store.h"
#include "backend/store/Utf8.h"

#include <spdlog/spdlog.h>

namespace backend {
namespace {

// Other processes read the change log within moments; a minute leaves room for a slow one.
constexpr const char* kPruneLog = "DELETE FROM change_log WHERE committed_at < now() - interval '60 seconds'";
// At one beat a second the log is pruned about every 10 seconds, so a row lives some 60 to 70
// seconds.
constexpr int kBeatsPerPrune = 10;

} // namespace

PostgresHeartbeat::PostgresHeartbeat(const std::string& address, std::string process, std::function<void()> orphansTaken)
    : m_beats(address), m_takeOvers(address), m_process(std::move(process)), m_orphansTaken(std::move(orphansTaken)) {
    // The row must exist before anything is taken over, since writes whose owner has no row count
    // as orphaned and another process could take them.
    m_beats.Run("INSERT INTO server_processes(id, heartbeat_at) VALUES($1, now())", {m_process});
    TakeOverOrphans();
}

PostgresHeartbeat::~PostgresHeartbeat() {
    Stop();
    // An exception leaving a destructor would end the process, so a failed sign-out is only
    // logged; the row then goes stale and is removed after kTakeOver.
    try {
        // Registrations still held (their writes failed) go to the next process that looks.
        m_beats.Run("DELETE FROM server_processes WHERE id = $1", {m_process});
    } catch (const std::exception& error) {
        spdlog::warn("could not sign this server out of the database: {}", Utf8::Sanitized(error.what()));
    }
}

void PostgresHeartbeat::Start() {
    m_beating = std::thread([this] { Every("the heartbeat", m_beats, [this] { Beat(); }); });
    m_takingOver = std::thread([this] {
        Every("looking for servers that have gone", m_takeOvers, [this] {
            if (TakeOverOrphans()) m_orphansTaken();
        });
    });
}

void PostgresHeartbeat::Stop() {
    {
        // Setting the flag under the mutex keeps a loop that has just tested it from going to
        // sleep past the notification.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_beating.joinable()) m_beating.join();
    if (m_takingOver.joinable()) m_takingOver.join();
}

void PostgresHeartbeat::Every(const char* what, PgConnection& connection, const std::function<void()>& tick) {
    bool failing = false;
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, kInterval, [this] { return m_stopping; })) {
        // The tick runs unlocked, so Stop can set the flag meanwhile and the two loops do not hold
        // each other up.
        lock.unlock();
        try {
            // Inside the try, so a failed reconnect counts as a failed tick and is tried again
            // after the next interval.
            if (connection.IsBroken()) connection.Reconnect();
            tick();
            if (failing) spdlog::info("{} reaches the database again", what);
            failing = false;
        } catch (const std::exception& error) {
            // Said once per outage, not every second.
            if (!failing) spdlog::error("{} failed: {}", what, Utf8::Sanitized(error.what()));
            failing = true;
        }
        lock.lock();
    }
}

void PostgresHeartbeat::Beat() {
    auto beat = m_beats.Run("UPDATE server_processes SET heartbeat_at = now() WHERE id = $1", {m_process});
    // No row changed means another process deleted the entry as stale, so it is inserted again.
    if (beat.Changed() == 0) {
        spdlog::warn("this server's heartbeat was late and another server took its on-disconnect writes over");
        m_beats.Run("INSERT INTO server_processes(id, heartbeat_at) VALUES($1, now())", {m_process});
    }
    // Prunes on the 10th, 20th and so on; a beat that throws is not counted.
    if (++m_beatCount % kBeatsPerPrune == 0) m_beats.Execute(kPruneLog);
}

bool PostgresHeartbeat::TakeOverOrphans() {
    return m_takeOvers.InTransaction([this] {
        std::string seconds = std::to_string(kTakeOver.count());
        auto gone = m_takeOvers.Run(
            "DELETE FROM server_processes WHERE heartbeat_at < now() - make_interval(secs => $1::int) RETURNING id",
            {seconds});
        // The orphaned flag tells writes that are due to run from those this process holds for its
        // own live connections.
        auto taken = m_takeOvers.Run(
            "UPDATE disconnect_writes SET owner = $1, orphaned = true WHERE owner <> $1 AND "
            "owner NOT IN (SELECT id FROM server_processes)",
            {m_process});
        for (int row = 0; row < gone.Rows(); ++row) {
            spdlog::warn("server process {} stopped beating; this one takes its on-disconnect writes over",
                         Utf8::Sanitized(gone.Text(row, 0)));
        }
        if (taken.Changed() > 0) return true;
        // Also true for writes taken earlier that still carry the flag, such as those the
        // constructor took, so they are reported at each look until they are dropped or saved
        // anew.
        return m_takeOvers.Run("SELECT 1 FROM disconnect_writes WHERE owner = $1 AND orphaned LIMIT 1", {m_process})
                   .Rows() > 0;
    });
}

} // namespace backend
