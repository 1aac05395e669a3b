/*
 * Keeps one position, the number of the last batch delivered, and moves it forward from two sides.
 * The committing side calls Committed with each batch of this process, while a listening thread
 * waits for notifications and reads the batches of others from the change log. Both hold m_mutex
 * while they compare, read and deliver, so the position and the observer never change halfway
 * through. Notifications carry only a number, or a session id; the changes themselves are read
 * back as JSON. Stop ends the thread through an eventfd that its waits also poll.
 */
#include "backend/store/PostgresChangeFeed.h"

#include "backend/store/Utf8.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace backend {
namespace {

constexpr auto kRetryAfterFailure = std::chrono::seconds(1);

} // namespace

PostgresChangeFeed::PostgresChangeFeed(std::string address, ConnectionPool<PgConnection>& readers,
                                       std::uint64_t delivered)
    : m_address(std::move(address)), m_readers(readers), m_delivered(delivered), m_wake(eventfd(0, EFD_CLOEXEC)) {
    // A throw here leaves nothing to clean up: the thread starts only in Start, and the destructor
    // does not run.
    if (m_wake < 0) throw StoreError("postgresql: cannot make the change feed's wake-up");
}

PostgresChangeFeed::~PostgresChangeFeed() {
    Stop();
    // Closed only after Stop has joined the thread, which polls this descriptor.
    close(m_wake);
}

void PostgresChangeFeed::Start() { m_listener = std::thread([this] { ListenLoop(); }); }

// The flag is set before the write, so a thread woken by it sees the flag. Nothing reads the
// eventfd, so it stays readable and every later poll returns at once.
void PostgresChangeFeed::Stop() {
    m_stopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(m_wake, &one, sizeof one);
    if (m_listener.joinable()) m_listener.join();
}

void PostgresChangeFeed::SetObserver(ChangeObserver* observer) {
    // Observer calls run under this same mutex, so an observer must not call SetObserver from
    // within one: the mutex is not recursive.
    std::lock_guard lock(m_mutex);
    m_observer = observer;
}

std::string PostgresChangeFeed::Encode(const std::vector<const TreeChange*>& changes) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto* change : changes) {
        nlohmann::json writes = nlohmann::json::array();
        // Each write becomes a two-element array, path first, and Decode reads it back by
        // position.
        for (const auto& write : change->writes) writes.push_back({write.path, write.value});
        list.push_back({{"base", change->base}, {"patch", change->isPatch}, {"writes", std::move(writes)}});
    }
    return list.dump();
}

// Throws on malformed text or a missing key, which CatchUpLocked logs.
std::vector<TreeChange> PostgresChangeFeed::Decode(const std::string& text) {
    std::vector<TreeChange> changes;
    for (const auto& item : nlohmann::json::parse(text)) {
        TreeChange change{item.at("base"), item.at("patch"), {}, {}};
        for (const auto& write : item.at("writes")) change.writes.push_back({write.at(0), write.at(1)});
        changes.push_back(std::move(change));
    }
    return changes;
}

void PostgresChangeFeed::Deliver(const CommittedBatch& batch) {
    // Moved before the observer runs: a batch whose observer throws is not repeated, and an empty
    // batch still counts, so the next one does not look like a gap.
    m_delivered = batch.sequence;
    if (!m_observer || batch.changes.empty()) return;
    try {
        m_observer->Committed(batch);
    } catch (const std::exception& error) {
        spdlog::error("telling listeners of a change failed: {}", Utf8::Sanitized(error.what()));
    }
}

void PostgresChangeFeed::Committed(const CommittedBatch& batch) {
    std::lock_guard lock(m_mutex);
    if (batch.sequence <= m_delivered) return;  // already read from the log
    // With 7 delivered and batch 10 arriving, this reads 8 and 9 first.
    if (batch.sequence > m_delivered + 1) CatchUpLocked(batch.sequence);
    Deliver(batch);
}

void PostgresChangeFeed::CatchUpLocked(std::uint64_t before) {
    auto reader = m_readers.Take();
    try {
        std::string after = std::to_string(m_delivered);
        // Batch numbers start at 1, so 0 is free to mean no upper bound.
        auto rows = before == 0
                        ? reader->Run("SELECT sequence, changes FROM change_log WHERE sequence > $1 ORDER BY sequence",
                                      {after})
                        : reader->Run("SELECT sequence, changes FROM change_log WHERE sequence > $1 AND sequence < $2 "
                                      "ORDER BY sequence",
                                      {after, std::to_string(before)});
        for (int row = 0; row < rows.Rows(); ++row) {
            auto sequence = static_cast<std::uint64_t>(rows.Int(row, 0));
            // Deliver advances m_delivered row by row, so each row is checked against the one
            // before. If 7 was delivered and the next row is 10, the message names 8..9.
            if (sequence != m_delivered + 1) {
                spdlog::error("changes {}..{} left the change log before this process read them; listeners missed them",
                              m_delivered + 1, sequence - 1);
            }
            Deliver(CommittedBatch{sequence, Decode(rows.Text(row, 1))});
        }
    } catch (const std::exception& error) {
        if (reader->IsBroken()) reader.Discard();
        spdlog::error("reading the change log failed: {}", Utf8::Sanitized(error.what()));
    }
}

void PostgresChangeFeed::ListenLoop() {
    while (!m_stopping) {
        try {
            PgConnection connection(m_address);
            connection.Execute(std::string("LISTEN ") + kChangesChannel + "; LISTEN " + kSessionsChannel);
            {
                // What was committed before the LISTEN took hold came with no notification.
                std::lock_guard lock(m_mutex);
                CatchUpLocked(0);
            }
            Listen(connection);
        } catch (const std::exception& error) {
            spdlog::error("listening for other servers' changes failed: {}", Utf8::Sanitized(error.what()));
        }
        pollfd waiter{m_wake, POLLIN, 0};
        // Waits up to 1000 ms before connecting again, but Stop cuts the wait short.
        if (!m_stopping) poll(&waiter, 1, static_cast<int>(kRetryAfterFailure.count() * 1000));
    }
}

void PostgresChangeFeed::Listen(PgConnection& connection) {
    while (!m_stopping) {
        pollfd waiters[2] = {{PQsocket(connection.Handle()), POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(waiters, 2, -1) < 0) continue;
        if (m_stopping) return;
        // The throw ends up in ListenLoop, which logs it, connects anew and catches up on what was
        // missed.
        if (!PQconsumeInput(connection.Handle())) throw StoreError("the listening connection was lost");
        // One catch-up covers all waiting notices, so only the highest number matters. Text that
        // is no number parses as 0 and triggers nothing.
        std::uint64_t newest = 0;
        std::vector<std::string> revoked;
        while (PGnotify* notice = PQnotifies(connection.Handle())) {
            if (std::string_view(notice->relname) == kSessionsChannel) {
                revoked.emplace_back(notice->extra);
            } else {
                newest = std::max<std::uint64_t>(newest, std::strtoull(notice->extra, nullptr, 10));
            }
            // libpq hands over ownership of each notice; its strings were copied or parsed above.
            PQfreemem(notice);
        }
        std::lock_guard lock(m_mutex);
        // This process's own batches mostly reach the observer before their notification does.
        if (newest > m_delivered) CatchUpLocked(0);
        for (const auto& sid : revoked) {
            if (m_observer) m_observer->SessionRevoked(sid);
        }
    }
}

} // namespace backend
