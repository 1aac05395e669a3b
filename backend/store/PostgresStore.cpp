/*
 * Keeps the tree, accounts, sessions and on-disconnect writes in PostgreSQL. Tree changes and
 * on-disconnect registrations go through m_writer in batches: BeginBatch locks the sequence row,
 * the writes are queued, RecordBatch logs them under the next number, and CommitBatch or
 * RollbackBatch ends the transaction. Reads and account or session changes borrow a pooled
 * connection through WithConnection and commit on their own. Committed batches reach the observer
 * by way of the change feed, and the heartbeat reports writes taken over from processes that have
 * gone. The constructor starts these parts in order and the destructor stops them.
 */
#include "backend/store/PostgresStore.h"

#include "backend/store/JsonLeaves.h"
#include "backend/store/TreePath.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <random>

#include <unistd.h>

namespace backend {
namespace {

// Written into a new database; PrepareLayout refuses one that holds a greater number.
constexpr int kLayout = 1;

// Paths compare byte by byte ("C"), as the descendant ranges of TreePath expect.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS store_layout(version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS nodes(path TEXT COLLATE "C" PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users(uid TEXT PRIMARY KEY, anonymous BOOLEAN NOT NULL, display_name TEXT NOT NULL,
    email TEXT NOT NULL, created_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS provider_links(provider TEXT NOT NULL, provider_uid TEXT NOT NULL,
    uid TEXT NOT NULL REFERENCES users(uid), PRIMARY KEY(provider, provider_uid));
CREATE UNIQUE INDEX IF NOT EXISTS provider_links_by_uid ON provider_links(uid, provider);
CREATE TABLE IF NOT EXISTS sessions(sid TEXT PRIMARY KEY, uid TEXT NOT NULL REFERENCES users(uid),
    revoked BOOLEAN NOT NULL DEFAULT false);
CREATE TABLE IF NOT EXISTS operators(uid TEXT PRIMARY KEY REFERENCES users(uid), email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS server_processes(id TEXT PRIMARY KEY, heartbeat_at TIMESTAMPTZ NOT NULL);
CREATE TABLE IF NOT EXISTS disconnect_writes(connection TEXT COLLATE "C" NOT NULL, path TEXT COLLATE "C" NOT NULL,
    value TEXT NOT NULL, owner TEXT NOT NULL, orphaned BOOLEAN NOT NULL DEFAULT false, PRIMARY KEY(connection, path));
CREATE INDEX IF NOT EXISTS disconnect_writes_by_owner ON disconnect_writes(owner);
CREATE TABLE IF NOT EXISTS change_sequence(id INTEGER PRIMARY KEY CHECK(id = 0), value BIGINT NOT NULL);
INSERT INTO change_sequence(id, value) VALUES(0, 0) ON CONFLICT DO NOTHING;
CREATE TABLE IF NOT EXISTS change_log(sequence BIGINT PRIMARY KEY, committed_at TIMESTAMPTZ NOT NULL DEFAULT now(),
    changes TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS change_log_by_time ON change_log(committed_at);
)sql";

// Any number: it only keeps two servers that start at once from making the tables together.
constexpr const char* kLayoutLock = "SELECT pg_advisory_xact_lock(7215530411)";

// Takes the three values of SubtreeOf as $1 to $3, so a statement's further parameters start at
// $4. The path itself is matched apart because the range covers only what lies below it.
constexpr const char* kSubtree = "(path = $1 OR (path > $2 AND path < $3))";

// Gives host, process id and eight hex digits, as in web1:4120:0a3f91c2. The random part tells
// apart processes that share host name and process id, as after a restart; a repeated name would
// clash with the primary key of server_processes.
std::string ProcessName() {
    char host[256] = {};
    // One byte is held back so that a cut-off name still ends in a zero.
    gethostname(host, sizeof host - 1);
    std::random_device random;
    // Eight hex digits of a 32-bit number and the closing zero.
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", random());
    return std::string(host) + ":" + std::to_string(getpid()) + ":" + suffix;
}

PgConnection::Parameters SubtreeOf(const std::string& path) {
    return {path, TreePath::DescendantsBegin(path), TreePath::DescendantsEnd(path)};
}

// Parameters travel as text. PostgreSQL accepts these words for a boolean but answers with t or f,
// which is why the readers below compare with "t".
const char* Flag(bool value) { return value ? "true" : "false"; }

} // namespace

PostgresStore::PostgresStore(const std::string& address)
    : m_process(ProcessName()), m_writer(address),
      m_readers([address] { return std::make_unique<PgConnection>(address); }) {
    // The tables must exist before the sequence is read and before the feed and heartbeat query
    // them.
    PrepareLayout();
    auto sequence = m_writer.Run("SELECT value FROM change_sequence WHERE id = 0");
    // The feed starts from the number read here, so older batches are not delivered again and
    // anything committed since is caught up from the log.
    m_feed = std::make_unique<PostgresChangeFeed>(address, m_readers, static_cast<std::uint64_t>(sequence.Int(0, 0)));
    m_heartbeat = std::make_unique<PostgresHeartbeat>(address, m_process, [this] { OrphansTaken(); });
    m_feed->Start();
    m_heartbeat->Start();
    // The qualified call makes the feed the observer of the base class. This class's own
    // SetObserver would instead set the feed as its own observer.
    GroupCommitStore::SetObserver(m_feed.get());
    StartCommitting();
}

PostgresStore::~PostgresStore() {
    // Committing ends first, since it hands batches to the feed. The feed's thread borrows
    // m_readers by reference and is joined while the pool still exists.
    StopCommitting();
    m_heartbeat->Stop();
    m_feed->Stop();
}

void PostgresStore::PrepareLayout() {
    m_writer.InTransaction([this] {
        // The lock lasts until the transaction ends, so a second server waits here and then finds
        // the tables and the version in place.
        m_writer.Execute(kLayoutLock);
        m_writer.Execute(kSchema);
        auto layout = m_writer.Run("SELECT max(version) FROM store_layout");
        // max() over an empty table still gives one row, holding null, so a new database is known
        // by the null and not by a row count.
        if (layout.IsNull(0, 0)) {
            m_writer.Run("INSERT INTO store_layout(version) VALUES($1)", {std::to_string(kLayout)});
        } else if (layout.Int(0, 0) > kLayout) {
            throw StoreError("the database was made by a newer lumivale-server (store layout " + layout.Text(0, 0) + ")");
        }
    });
}

void PostgresStore::SetObserver(ChangeObserver* observer) {
    {
        // Released before the feed's mutex is taken, so the two are not held together here. Taking
        // each in turn waits for a call under way on either path.
        std::lock_guard lock(m_orphanMutex);
        m_orphanObserver = observer;
    }
    m_feed->SetObserver(observer);
}

void PostgresStore::OrphansTaken() {
    std::lock_guard lock(m_orphanMutex);
    // Runs on the heartbeat's take-over thread. Without an observer the notice is dropped, but the
    // writes keep their orphaned flag and the next look reports them again.
    if (m_orphanObserver) m_orphanObserver->DisconnectWritesOrphaned();
}

// Lends a pooled connection to the task and returns its result. Any exception goes on to the
// caller; a connection that broke is discarded first, while one that merely had a failing
// statement is kept.
template <typename Task>
auto PostgresStore::WithConnection(Task task) {
    auto reader = m_readers.Take();
    try {
        return task(*reader);
    } catch (...) {
        if (reader->IsBroken()) reader.Discard();
        throw;
    }
}

void PostgresStore::BeginBatch() {
    // Reconnecting is done only here, between batches, because a new connection would not have the
    // transaction of the old one.
    if (m_writer.IsBroken()) m_writer.Reconnect();
    // The batch's statements go out together: a round trip to begin, one to commit.
    m_writer.StartPipeline();
    m_writer.Send("BEGIN");
    // The sequence row stays locked until the batch ends: the processes' batches commit one at a
    // time, in the order of their numbers, and two of them never wait on each other's rows.
    m_writer.Send("SELECT value FROM change_sequence WHERE id = 0 FOR UPDATE");
    // The last result is that of the SELECT: a stored 41 makes this batch 42. The stored number
    // changes only with RecordBatch's update, so a batch rolled back leaves no gap and its number
    // is used again.
    m_batchSequence = std::stoull(m_writer.Sync().back().Text(0, 0)) + 1;
}

void PostgresStore::CommitBatch() {
    m_writer.Send("COMMIT");
    // The writes of a batch are only sent, without reading their results; this collects them
    // together with that of the COMMIT.
    m_writer.Sync();
    m_writer.EndPipeline();
}

// Being noexcept, an exception out of the rollback would end the process.
void PostgresStore::RollbackBatch() noexcept { m_writer.Rollback(); }

// The number, the log entry and the notification belong to the batch's own transaction, so they
// appear together with the tree changes or not at all.
std::uint64_t PostgresStore::RecordBatch(const std::vector<const TreeChange*>& changes) {
    std::string sequence = std::to_string(m_batchSequence);
    m_writer.Send("UPDATE change_sequence SET value = $1 WHERE id = 0", {sequence});
    m_writer.Send("INSERT INTO change_log(sequence, changes) VALUES($1, $2)", {sequence, PostgresChangeFeed::Encode(changes)});
    // PostgreSQL sends a notification only on commit and limits its payload to under 8000 bytes by
    // default, so it carries the number and listeners read the changes from the log.
    m_writer.Send("SELECT pg_notify($1, $2)", {PostgresChangeFeed::kChangesChannel, sequence});
    return m_batchSequence;
}

// Replaces everything at and below the path by the given leaves. If the path holds leaves b, c and
// d and the new value has b and c, then d is deleted and b and c are updated in place.
void PostgresStore::WriteTree(const TreeWrite& write, const std::vector<JsonLeaves::Leaf>& leaves) {
    // A scalar above the path turns into an object holding the new value.
    auto ancestors = TreePath::Ancestors(write.path);
    if (!ancestors.empty()) m_writer.Send("DELETE FROM nodes WHERE path = ANY($1::text[])", {PgConnection::ArrayOf(ancestors)});
    // Parallel arrays: the insert below pairs them by position. The paths must be distinct, as ON
    // CONFLICT DO UPDATE refuses to touch a row twice in one statement.
    std::vector<std::string> paths, values;
    for (const auto& [path, value] : leaves) {
        paths.push_back(path);
        values.push_back(value);
    }
    // Paths that stay keep their rows; the others go.
    std::string kept = PgConnection::ArrayOf(paths);
    // The empty path is the root, where every row belongs to the subtree and no range is needed.
    // With no leaves the kept array is empty, and <> ALL of an empty array holds for every row, so
    // everything goes.
    if (write.path.empty()) {
        m_writer.Send("DELETE FROM nodes WHERE path <> ALL($1::text[])", {kept});
    } else {
        auto parameters = SubtreeOf(write.path);
        parameters.push_back(kept);
        m_writer.Send(std::string("DELETE FROM nodes WHERE ") + kSubtree + " AND path <> ALL($4::text[])", parameters);
    }
    // No leaves means the value was removed; the deletes above have done the work.
    if (leaves.empty()) return;
    m_writer.Send("INSERT INTO nodes(path, value) SELECT * FROM unnest($1::text[], $2::text[]) "
                 "ON CONFLICT(path) DO UPDATE SET value = excluded.value",
                 {kept, PgConnection::ArrayOf(values)});
}

nlohmann::json PostgresStore::ReadTree(PgConnection& connection, const std::string& path) {
    // One statement sees one snapshot, so the leaves agree with each other even outside a
    // transaction. There is no ORDER BY, so the rows may come in any order.
    auto rows = path.empty() ? connection.Run("SELECT path, value FROM nodes")
                             : connection.Run(std::string("SELECT path, value FROM nodes WHERE ") + kSubtree, SubtreeOf(path));
    std::vector<JsonLeaves::Leaf> leaves;
    leaves.reserve(static_cast<std::size_t>(rows.Rows()));
    for (int row = 0; row < rows.Rows(); ++row) leaves.emplace_back(rows.Text(row, 0), rows.Text(row, 1));
    return JsonLeaves::Assemble(path, leaves);
}

nlohmann::json PostgresStore::Read(const std::string& path) {
    return WithConnection([&](PgConnection& reader) { return ReadTree(reader, path); });
}

PositionedValue PostgresStore::ReadPositioned(const std::string& path) {
    return WithConnection([&](PgConnection& reader) {
        // One snapshot, so the value and its position agree.
        return reader.InTransaction(
            [&] {
                PositionedValue positioned;
                // Under the default isolation batch 42 could commit between the two queries,
                // giving a value that includes 42 with the position 41.
                auto sequence = reader.Run("SELECT value FROM change_sequence WHERE id = 0");
                positioned.sequence = static_cast<std::uint64_t>(sequence.Int(0, 0));
                positioned.value = ReadTree(reader, path);
                return positioned;
            },
            "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    });
}

// Creates the user and, if given, its first provider link in one transaction. Without a link the
// result is Linked once the user is stored.
LinkResult PostgresStore::CreateUser(const UserRecord& user, const std::optional<ProviderLink>& link) {
    return WithConnection([&](PgConnection& connection) {
        connection.Execute("BEGIN");
        try {
            // The user goes in first because provider_links refers to it.
            connection.Run("INSERT INTO users(uid, anonymous, display_name, email, created_ms) VALUES($1, $2, $3, $4, $5)",
                           {user.uid, Flag(user.anonymous), user.displayName, user.email, std::to_string(user.createdMs)});
            // Another process may link the same account at the same moment: one of them wins.
            if (link && connection.Run("INSERT INTO provider_links(provider, provider_uid, uid) VALUES($1, $2, $3) "
                                       "ON CONFLICT DO NOTHING",
                                       {link->provider, link->providerUid, user.uid})
                                .Changed() == 0) {
                // Takes the new user back out too, so losing the race leaves no account without
                // its link.
                connection.Rollback();
                return LinkResult::TakenByOther;
            }
            connection.Execute("COMMIT");
            return LinkResult::Linked;
        } catch (...) {
            // Ends the transaction before the connection leaves this task, so its next borrower
            // does not start inside it.
            connection.Rollback();
            throw;
        }
    });
}

std::optional<UserRecord> PostgresStore::FindUser(const std::string& uid) {
    return WithConnection([&](PgConnection& reader) -> std::optional<UserRecord> {
        auto rows = reader.Run("SELECT anonymous, display_name, email, created_ms FROM users WHERE uid = $1", {uid});
        if (rows.Rows() == 0) return std::nullopt;
        return UserRecord{uid, rows.Text(0, 0) == "t", rows.Text(0, 1), rows.Text(0, 2), rows.Int(0, 3)};
    });
}

// Gives nothing when no account is linked; the primary key allows at most one match.
std::optional<std::string> PostgresStore::FindUidByProvider(const ProviderLink& link) {
    return WithConnection([&](PgConnection& reader) -> std::optional<std::string> {
        auto rows = reader.Run("SELECT uid FROM provider_links WHERE provider = $1 AND provider_uid = $2",
                               {link.provider, link.providerUid});
        if (rows.Rows() == 0) return std::nullopt;
        return rows.Text(0, 0);
    });
}

std::vector<ProviderLink> PostgresStore::ProvidersOf(const std::string& uid) {
    return WithConnection([&](PgConnection& reader) {
        // The unique index on uid and provider allows one link per provider, so this order has no
        // ties.
        auto rows = reader.Run("SELECT provider, provider_uid FROM provider_links WHERE uid = $1 ORDER BY provider", {uid});
        std::vector<ProviderLink> links;
        for (int row = 0; row < rows.Rows(); ++row) links.push_back({rows.Text(row, 0), rows.Text(row, 1)});
        return links;
    });
}

// Links a provider account to an existing user. A uid without a user violates the foreign key and
// comes out as an exception, not as a LinkResult.
LinkResult PostgresStore::AddProvider(const std::string& uid, const ProviderLink& link, const std::string& displayName,
                                      const std::string& email) {
    return WithConnection([&](PgConnection& connection) {
        connection.Execute("BEGIN");
        try {
            // Either unique key may refuse it: the provider account's, or the account's one link per provider.
            auto inserted = connection.Run(
                "INSERT INTO provider_links(provider, provider_uid, uid) VALUES($1, $2, $3) ON CONFLICT DO NOTHING",
                {link.provider, link.providerUid, uid});
            if (inserted.Changed() == 0) {
                // DO NOTHING leaves the transaction usable, so the cause can still be looked up.
                // If the provider account has a row, that key was in the way; if not, the user
                // already has a link with this provider.
                bool taken = connection.Run("SELECT 1 FROM provider_links WHERE provider = $1 AND provider_uid = $2",
                                            {link.provider, link.providerUid})
                                 .Rows() > 0;
                connection.Rollback();
                return taken ? LinkResult::TakenByOther : LinkResult::ProviderAlreadyLinked;
            }
            // The first link makes an anonymous user a full one. Name and email are filled in only
            // where empty, so values already there stay.
            connection.Run("UPDATE users SET anonymous = false, "
                           "display_name = CASE WHEN display_name = '' THEN $2 ELSE display_name END, "
                           "email = CASE WHEN email = '' THEN $3 ELSE email END WHERE uid = $1",
                           {uid, displayName, email});
            connection.Execute("COMMIT");
            return LinkResult::Linked;
        } catch (...) {
            connection.Rollback();
            throw;
        }
    });
}

// The user must exist, by the foreign key, and the sid must be new, by the primary key.
void PostgresStore::CreateSession(const SessionRecord& session) {
    WithConnection([&](PgConnection& connection) {
        connection.Run("INSERT INTO sessions(sid, uid, revoked) VALUES($1, $2, $3)",
                       {session.sid, session.uid, Flag(session.revoked)});
    });
}

// Returns revoked sessions as well, so callers must look at the flag.
std::optional<SessionRecord> PostgresStore::FindSession(const std::string& sid) {
    return WithConnection([&](PgConnection& reader) -> std::optional<SessionRecord> {
        auto rows = reader.Run("SELECT uid, revoked FROM sessions WHERE sid = $1", {sid});
        if (rows.Rows() == 0) return std::nullopt;
        return SessionRecord{sid, rows.Text(0, 0), rows.Text(0, 1) == "t"};
    });
}

void PostgresStore::RevokeSession(const std::string& sid) {
    WithConnection([&](PgConnection& connection) {
        // The other processes end the session's streams when they hear of it.
        connection.InTransaction([&] {
            // PostgreSQL holds the notification back until the commit, so a process that hears of
            // it and reads the session finds it revoked. An unknown sid changes no row but is
            // still announced.
            connection.Run("UPDATE sessions SET revoked = true WHERE sid = $1", {sid});
            connection.Run("SELECT pg_notify($1, $2)", {PostgresChangeFeed::kSessionsChannel, sid});
        });
    });
}

// Returns true when a new operator was made, and false when the email was known and only its
// password hash was replaced. In the second case op.uid is not used; the stored uid stays.
bool PostgresStore::PutOperator(const OperatorRecord& op) {
    return WithConnection([&](PgConnection& connection) {
        return connection.InTransaction([&] {
            if (connection.Run("UPDATE operators SET password_hash = $2 WHERE email = $1", {op.email, op.passwordHash})
                    .Changed() > 0) {
                return false;
            }
            // Users come first because both following tables refer to them. The email also serves
            // as the display name.
            connection.Run("INSERT INTO users(uid, anonymous, display_name, email, created_ms) VALUES($1, false, $2, $2, 0)",
                           {op.uid, op.email});
            // Makes the operator's user findable through FindUidByProvider, with 'password' as the
            // provider and the email as its account id.
            connection.Run("INSERT INTO provider_links(provider, provider_uid, uid) VALUES('password', $1, $2)",
                           {op.email, op.uid});
            connection.Run("INSERT INTO operators(uid, email, password_hash) VALUES($1, $2, $3)",
                           {op.uid, op.email, op.passwordHash});
            return true;
        });
    });
}

// The email is matched exactly as stored; differences in case count.
std::optional<OperatorRecord> PostgresStore::FindOperator(const std::string& email) {
    return WithConnection([&](PgConnection& reader) -> std::optional<OperatorRecord> {
        auto rows = reader.Run("SELECT uid, password_hash FROM operators WHERE email = $1", {email});
        if (rows.Rows() == 0) return std::nullopt;
        return OperatorRecord{rows.Text(0, 0), email, rows.Text(0, 1)};
    });
}

bool PostgresStore::IsOperator(const std::string& uid) {
    return WithConnection([&](PgConnection& reader) {
        return reader.Run("SELECT 1 FROM operators WHERE uid = $1", {uid}).Rows() > 0;
    });
}

// A connection holds one write per path, so saving again replaces the value. It also makes this
// process the owner and clears the orphaned flag, so LoadDisconnectWrites leaves the write out.
void PostgresStore::SaveDisconnectWrite(const DisconnectWrite& write) {
    RunWrite([&] {
        m_writer.Send("INSERT INTO disconnect_writes(connection, path, value, owner) VALUES($1, $2, $3, $4) "
                     "ON CONFLICT(connection, path) DO UPDATE SET value = excluded.value, owner = excluded.owner, "
                     "orphaned = false",
                     {write.connection, write.write.path, write.write.value.dump(), m_process});
    });
}

// Removes a connection's registrations at and below the prefix, or all of them when it is empty.
// The tree changes are passed to RunWrite along with the delete.
void PostgresStore::DropDisconnectWrites(const std::string& connection, const std::string& pathPrefix,
                                         std::vector<TreeChange> changes) {
    RunWrite(
        [&] {
            if (pathPrefix.empty()) {
                m_writer.Send("DELETE FROM disconnect_writes WHERE connection = $1", {connection});
                return;
            }
            auto parameters = SubtreeOf(pathPrefix);
            // Goes last to become $4, after the three that kSubtree uses.
            parameters.push_back(connection);
            m_writer.Send(std::string("DELETE FROM disconnect_writes WHERE connection = $4 AND ") + kSubtree, parameters);
        },
        std::move(changes));
}

// Loads only writes taken over from other processes, not those of this process's live connections.
// Reading does not remove them: they are returned again until dropped. The order keeps each
// connection's writes together.
std::vector<DisconnectWrite> PostgresStore::LoadDisconnectWrites() {
    return WithConnection([&](PgConnection& reader) {
        auto rows = reader.Run("SELECT connection, path, value FROM disconnect_writes WHERE owner = $1 AND orphaned "
                               "ORDER BY connection, path",
                               {m_process});
        std::vector<DisconnectWrite> writes;
        for (int row = 0; row < rows.Rows(); ++row) {
            writes.push_back({rows.Text(row, 0), TreeWrite{rows.Text(row, 1), nlohmann::json::parse(rows.Text(row, 2))}});
        }
        return writes;
    });
}

} // namespace backend
