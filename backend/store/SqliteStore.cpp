/*
 * Keeps the tree, accounts, sessions, operators and disconnect writes in one SQLite file. Changes
 * go through the single m_writer connection: account, session, operator and disconnect methods
 * hand their work to RunWrite, while tree changes use the batch methods. Lookups take a connection
 * from m_readers and see committed data only. The tree is stored as one row per leaf, which
 * WriteTree replaces by subtree and ReadTree assembles into JSON again. The constructor must bring
 * the file to the current layout before committing starts.
 */
#include "backend/store/SqliteStore.h"

#include "backend/store/JsonLeaves.h"
#include "backend/store/TreePath.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backend {
namespace {

// Values sit in the rows of a plain table and the key index holds paths only, so searching
// the index never reads a value (a large one would otherwise be read at every search passing it).
constexpr int kLayout = 2;
// The integer key orders the rows, so a changed path or value never forces the table itself to be
// sorted by path.
constexpr const char* kNodesTable = "CREATE TABLE nodes(id INTEGER PRIMARY KEY, path TEXT NOT NULL, value TEXT NOT NULL)";
constexpr const char* kNodesIndex = "CREATE UNIQUE INDEX nodes_by_path ON nodes(path)";

// Two keys guard provider_links: the primary key gives a provider's id to one account, and the
// unique index allows an account one link per provider. The CHECK holds change_sequence to a
// single row, the one RecordBatch counts up.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(uid TEXT PRIMARY KEY, anonymous INTEGER NOT NULL, display_name TEXT NOT NULL,
    email TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS provider_links(provider TEXT NOT NULL, provider_uid TEXT NOT NULL,
    uid TEXT NOT NULL REFERENCES users(uid), PRIMARY KEY(provider, provider_uid));
CREATE UNIQUE INDEX IF NOT EXISTS provider_links_by_uid ON provider_links(uid, provider);
CREATE TABLE IF NOT EXISTS sessions(sid TEXT PRIMARY KEY, uid TEXT NOT NULL REFERENCES users(uid),
    revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS operators(uid TEXT PRIMARY KEY REFERENCES users(uid), email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS disconnect_writes(connection TEXT NOT NULL, path TEXT NOT NULL, value TEXT NOT NULL,
    PRIMARY KEY(connection, path));
CREATE TABLE IF NOT EXISTS change_sequence(id INTEGER PRIMARY KEY CHECK(id = 0), value INTEGER NOT NULL);
)sql";

// ?1 is the path itself; ?2 and ?3 are the exclusive bounds of its descendants. Comparing ranges
// lets SQLite search nodes_by_path instead of scanning the table. The two statements below number
// their parameters the same way, so BindSubtree serves all three.
constexpr const char* kSelectSubtree = "SELECT path, value FROM nodes WHERE path = ?1 OR (path > ?2 AND path < ?3)";
constexpr const char* kSelectSubtreePaths = "SELECT path FROM nodes WHERE path = ?1 OR (path > ?2 AND path < ?3)";
constexpr const char* kDeleteSubtree = "DELETE FROM nodes WHERE path = ?1 OR (path > ?2 AND path < ?3)";

// Creates the file owner-only before SQLite opens it; an existing file keeps its mode.
const std::string& CreatedPrivately(const std::string& file) {
    int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, S_IRUSR | S_IWUSR);
    if (fd < 0) throw StoreError("cannot create the database file " + file);
    ::close(fd);
    // Handing the name back lets this run inside the initializer of m_writer, ahead of the open.
    return file;
}

void BindSubtree(SqliteStatement& statement, const std::string& path) {
    statement.Bind(1, path).Bind(2, TreePath::DescendantsBegin(path)).Bind(3, TreePath::DescendantsEnd(path));
}

} // namespace

// The writer is opened before any reader because a read-only connection cannot create the file.
// The lambda copies the file name, so it does not depend on the constructor's argument staying
// alive.
SqliteStore::SqliteStore(const std::string& file)
    : m_writer(CreatedPrivately(file), SqliteConnection::Access::ReadWrite),
      m_readers([file] {
          auto reader = std::make_unique<SqliteConnection>(file, SqliteConnection::Access::ReadOnly);
          reader->Execute("PRAGMA query_only=ON");
          return reader;
      }) {
    try {
        // The journal mode and foreign key settings cannot change inside a transaction, so they
        // come before BEGIN. With WAL, readers keep their snapshot while the writer commits; FULL
        // syncs the log at each commit.
        m_writer.Execute("PRAGMA journal_mode=WAL");
        m_writer.Execute("PRAGMA synchronous=FULL");
        m_writer.Execute("PRAGMA foreign_keys=ON");
        // Takes the write lock before the layout is read, so two processes opening the same file
        // cannot both decide to create or move its tables.
        m_writer.Execute("BEGIN IMMEDIATE");
        try {
            PrepareLayout();
            m_writer.Execute("COMMIT");
        } catch (...) {
            // A failure halfway through a layout change leaves the file as it was, with its old
            // layout number.
            RollbackBatch();
            throw;
        }
        m_checkpointer = std::make_unique<SqliteCheckpointer>(file);
        m_checkpointer->Watch(m_writer);
    } catch (const std::exception& error) {
        throw StoreError("the store file " + file + " cannot be used: " + error.what());
    }
    // Comes last, once the tables exist and the checkpointer watches the writer, because from here
    // on m_writer belongs to the committing side.
    StartCommitting();
}

// Stops committing in this destructor's body, while m_writer and this class's batch methods still
// exist.
SqliteStore::~SqliteStore() { StopCommitting(); }

// Returns 0 for a file without a nodes table, 1 for an unnumbered file that has one, and otherwise
// the stored number. Both statements are reset on return, so no open SELECT stands in the way of
// the table changes that follow.
int SqliteStore::Layout() {
    StatementUse version(m_writer.Statement("PRAGMA user_version"));
    version->Step();
    if (version->Int(0) != 0) return static_cast<int>(version->Int(0));
    // Files of the first layout carry no number: they have a nodes table keyed by path.
    StatementUse nodes(m_writer.Statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'nodes'"));
    return nodes->Step() ? 1 : 0;
}

// Runs inside the constructor's transaction. With kLayout at 2, a new file (0) gets its nodes
// table and index, layout 1 is converted, layout 2 passes both branches, and layout 3 is refused
// before anything is written.
void SqliteStore::PrepareLayout() {
    int layout = Layout();
    if (layout > kLayout) {
        throw StoreError("it was made by a newer lumivale-server (store layout " + std::to_string(layout) + ")");
    }
    if (layout == 0) {
        m_writer.Execute(kNodesTable);
        m_writer.Execute(kNodesIndex);
    } else if (layout == 1) {
        MoveValuesBesideIndex();
    }
    // Runs for every accepted layout; IF NOT EXISTS leaves present tables alone and adds those an
    // older file lacks.
    m_writer.Execute(kSchema);
    m_writer.Execute("PRAGMA user_version = " + std::to_string(kLayout));
}

void SqliteStore::MoveValuesBesideIndex() {
    // Layout 1 kept values inside the key index (a WITHOUT ROWID table on path).
    m_writer.Execute("ALTER TABLE nodes RENAME TO nodes_inline");
    m_writer.Execute(kNodesTable);
    // Inserting in path order gives neighbouring paths neighbouring ids, so a subtree's values lie
    // close together in the new table.
    m_writer.Execute("INSERT INTO nodes(path, value) SELECT path, value FROM nodes_inline ORDER BY path");
    int moved = m_writer.Changes();
    m_writer.Execute("DROP TABLE nodes_inline");
    // Built after the rows are in, which costs one sorted pass instead of an index update for each
    // row.
    m_writer.Execute(kNodesIndex);
    spdlog::info("moved the store's {} values beside its key index (store layout {})", moved, kLayout);
}

// IMMEDIATE claims the write lock at the start, waiting up to the connection's busy timeout, so
// the batch does not find another writer in its way halfway through.
void SqliteStore::BeginBatch() { m_writer.Execute("BEGIN IMMEDIATE"); }

void SqliteStore::CommitBatch() { m_writer.Execute("COMMIT"); }

// Calls SQLite directly because Execute throws, which would end the process in a noexcept method.
// The result is ignored: after some errors SQLite has already rolled back by itself, and there is
// nothing left to undo.
void SqliteStore::RollbackBatch() noexcept { sqlite3_exec(m_writer.Handle(), "ROLLBACK", nullptr, nullptr, nullptr); }

// Advances the single counter row and returns its new value: the first batch inserts 1, the next
// ones get 2, 3 and so on. Done within the batch's transaction, the number is stored with the
// batch's changes, and a rollback takes it back too.
std::uint64_t SqliteStore::RecordBatch(const std::vector<const TreeChange*>& /*changes*/) {
    StatementUse next(m_writer.Statement(
        "INSERT INTO change_sequence(id, value) VALUES(0, 1) ON CONFLICT(id) DO UPDATE SET value = value + 1 "
        "RETURNING value"));
    // One step is enough, as SQLite makes all the changes of a RETURNING statement before it
    // delivers the first row.
    if (!next->Step()) throw StoreError("sqlite: the change sequence did not advance");
    return static_cast<std::uint64_t>(next->Int(0));
}

nlohmann::json SqliteStore::ReadTree(SqliteConnection& connection, const std::string& path) {
    std::vector<JsonLeaves::Leaf> leaves;
    // The empty path means the whole tree and needs no bounds, so that statement has no parameters
    // and BindSubtree is skipped.
    StatementUse select(path.empty() ? connection.Statement("SELECT path, value FROM nodes")
                                     : connection.Statement(kSelectSubtree));
    if (!path.empty()) BindSubtree(*select, path);
    while (select->Step()) leaves.emplace_back(select->Text(0), select->Text(1));
    return JsonLeaves::Assemble(path, leaves);
}

nlohmann::json SqliteStore::Read(const std::string& path) {
    auto reader = m_readers.Take();
    return ReadTree(*reader, path);
}

PositionedValue SqliteStore::ReadPositioned(const std::string& path) {
    auto reader = m_readers.Take();
    // One read transaction, so the value and its position come from the same snapshot.
    reader->Execute("BEGIN");
    // BEGIN alone takes no snapshot; the first SELECT does, and ReadTree then reads from the same
    // one. A batch committed between the two reads therefore shows in neither the number nor the
    // value.
    try {
        PositionedValue positioned;
        {
            StatementUse sequence(reader->Statement("SELECT value FROM change_sequence WHERE id = 0"));
            // Before the first batch there is no row, and the sequence keeps its default.
            if (sequence->Step()) positioned.sequence = static_cast<std::uint64_t>(sequence->Int(0));
        }
        positioned.value = ReadTree(*reader, path);
        // Ending the transaction releases the snapshot, which would otherwise keep the log from
        // starting over while the connection sits in the pool.
        reader->Execute("COMMIT");
        return positioned;
    } catch (...) {
        // Clears the open transaction before the connection is given up, as the next BEGIN on it
        // would fail. The direct call cannot throw, so the original error is the one passed on.
        sqlite3_exec(reader->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::WriteTree(const TreeWrite& write, const std::vector<JsonLeaves::Leaf>& leaves) {
    // A scalar above the path turns into an object holding the new value.
    for (const auto& ancestor : TreePath::Ancestors(write.path)) {
        // The temporary lives to the end of the statement, so the cached DELETE is reset before
        // the next ancestor is bound.
        StatementUse(m_writer.Statement("DELETE FROM nodes WHERE path = ?1"))->Bind(1, ancestor).Run();
    }
    // No leaves means the value is removed: the path and all its descendants go, or every row for
    // the empty path.
    if (leaves.empty()) {
        StatementUse remove(m_writer.Statement(write.path.empty() ? "DELETE FROM nodes" : kDeleteSubtree));
        if (!write.path.empty()) BindSubtree(*remove, write.path);
        remove->Run();
        return;
    }
    // Paths that stay keep their rows, so rewriting a value changes one row in place instead of
    // moving it: fewer pages to write for the common overwrite of a player's record.
    std::unordered_set<std::string_view> written;
    // The set holds views into the strings of leaves, which must stay unchanged while it is in
    // use. For example, with rows P, Q and R stored and leaves Q and S, P and R become stale, Q
    // keeps its row and S gets a new one.
    for (const auto& leaf : leaves) written.insert(leaf.first);
    // Paths are collected first and deleted after the SELECT is reset, because deleting rows from
    // a table still being stepped through leaves it undefined what the SELECT returns next.
    std::vector<std::string> stale;
    {
        StatementUse select(m_writer.Statement(write.path.empty() ? "SELECT path FROM nodes" : kSelectSubtreePaths));
        if (!write.path.empty()) BindSubtree(*select, write.path);
        while (select->Step()) {
            std::string path = select->Text(0);
            if (!written.count(path)) stale.push_back(std::move(path));
        }
    }
    StatementUse remove(m_writer.Statement("DELETE FROM nodes WHERE path = ?1"));
    for (const auto& path : stale) {
        remove->Bind(1, path).Run();
        // StatementUse resets only when the scope ends, so each round needs its own reset before
        // the next Bind.
        remove->Reset();
    }
    // The conflict on path is what turns an insert into an update of the existing row, so this
    // relies on the unique index nodes_by_path.
    StatementUse upsert(m_writer.Statement(
        "INSERT INTO nodes(path, value) VALUES(?1, ?2) ON CONFLICT(path) DO UPDATE SET value = excluded.value"));
    for (const auto& [path, text] : leaves) {
        upsert->Bind(1, path).Bind(2, text).Run();
        upsert->Reset();
    }
}

// Asks the writer, not a reader, so that it also sees changes of the transaction still open.
// Called from the same RunWrite work as the insert it guards, it leaves no gap for another link to
// slip in.
bool SqliteStore::ProviderTaken(const ProviderLink& link) {
    StatementUse select(m_writer.Statement("SELECT 1 FROM provider_links WHERE provider = ?1 AND provider_uid = ?2"));
    return select->Bind(1, link.provider).Bind(2, link.providerUid).Step();
}

bool SqliteStore::HasProvider(const std::string& uid, const std::string& provider) {
    StatementUse select(m_writer.Statement("SELECT 1 FROM provider_links WHERE uid = ?1 AND provider = ?2"));
    return select->Bind(1, uid).Bind(2, provider).Step();
}

void SqliteStore::InsertUser(const UserRecord& user) {
    StatementUse insert(m_writer.Statement(
        "INSERT INTO users(uid, anonymous, display_name, email, created_ms) VALUES(?1, ?2, ?3, ?4, ?5)"));
    insert->Bind(1, user.uid).Bind(2, std::int64_t{user.anonymous}).Bind(3, user.displayName).Bind(4, user.email);
    insert->Bind(5, user.createdMs).Run();
}

// The user's row must exist already, since the foreign key is checked as the row goes in.
void SqliteStore::InsertLink(const std::string& uid, const ProviderLink& link) {
    StatementUse insert(
        m_writer.Statement("INSERT INTO provider_links(provider, provider_uid, uid) VALUES(?1, ?2, ?3)"));
    insert->Bind(1, link.provider).Bind(2, link.providerUid).Bind(3, uid).Run();
}

// Returns TakenByOther with nothing written if the link belongs to an account already; otherwise
// user and link are inserted in the same work, so neither is stored without the other.
LinkResult SqliteStore::CreateUser(const UserRecord& user, const std::optional<ProviderLink>& link) {
    LinkResult result = LinkResult::Linked;
    RunWrite([&] {
        // Set again inside the work, so that a repeated run would not keep the answer of an
        // earlier one.
        result = LinkResult::Linked;
        if (link && ProviderTaken(*link)) {
            result = LinkResult::TakenByOther;
            return;
        }
        InsertUser(user);
        if (link) InsertLink(user.uid, *link);
    });
    return result;
}

std::optional<UserRecord> SqliteStore::FindUser(const std::string& uid) {
    auto reader = m_readers.Take();
    // Declared after the reader and so destroyed before it: the statement is reset while this
    // thread still holds the connection. The other lookups rely on the same order.
    StatementUse select(reader->Statement("SELECT anonymous, display_name, email, created_ms FROM users WHERE uid = ?1"));
    if (!select->Bind(1, uid).Step()) return std::nullopt;
    return UserRecord{uid, select->Int(0) != 0, select->Text(1), select->Text(2), select->Int(3)};
}

std::optional<std::string> SqliteStore::FindUidByProvider(const ProviderLink& link) {
    auto reader = m_readers.Take();
    StatementUse select(reader->Statement("SELECT uid FROM provider_links WHERE provider = ?1 AND provider_uid = ?2"));
    if (!select->Bind(1, link.provider).Bind(2, link.providerUid).Step()) return std::nullopt;
    return select->Text(0);
}

std::vector<ProviderLink> SqliteStore::ProvidersOf(const std::string& uid) {
    auto reader = m_readers.Take();
    std::vector<ProviderLink> links;
    StatementUse select(
        reader->Statement("SELECT provider, provider_uid FROM provider_links WHERE uid = ?1 ORDER BY provider"));
    select->Bind(1, uid);
    while (select->Step()) links.push_back({select->Text(0), select->Text(1)});
    return links;
}

// Both checks come before the insert so that a conflict is reported as a result; left to the
// table's unique keys it would surface as a StoreError.
LinkResult SqliteStore::AddProvider(const std::string& uid, const ProviderLink& link, const std::string& displayName,
                                    const std::string& email) {
    LinkResult result = LinkResult::Linked;
    RunWrite([&] {
        result = LinkResult::Linked;
        if (ProviderTaken(link)) {
            result = LinkResult::TakenByOther;
            return;
        }
        if (HasProvider(uid, link.provider)) {
            result = LinkResult::ProviderAlreadyLinked;
            return;
        }
        InsertLink(uid, link);
        // Linking ends the account's anonymous state. The given name and email fill only empty
        // fields: an empty display_name takes ?2, while one already set stays.
        StatementUse update(m_writer.Statement(
            "UPDATE users SET anonymous = 0, display_name = CASE WHEN display_name = '' THEN ?2 ELSE display_name END,"
            " email = CASE WHEN email = '' THEN ?3 ELSE email END WHERE uid = ?1"));
        update->Bind(1, uid).Bind(2, displayName).Bind(3, email).Run();
    });
    return result;
}

void SqliteStore::CreateSession(const SessionRecord& session) {
    RunWrite([&] {
        // The uid must name an existing user, or the foreign key makes this throw; so does a sid
        // already in use.
        StatementUse insert(m_writer.Statement("INSERT INTO sessions(sid, uid, revoked) VALUES(?1, ?2, ?3)"));
        insert->Bind(1, session.sid).Bind(2, session.uid).Bind(3, std::int64_t{session.revoked}).Run();
    });
}

std::optional<SessionRecord> SqliteStore::FindSession(const std::string& sid) {
    auto reader = m_readers.Take();
    StatementUse select(reader->Statement("SELECT uid, revoked FROM sessions WHERE sid = ?1"));
    if (!select->Bind(1, sid).Step()) return std::nullopt;
    return SessionRecord{sid, select->Text(0), select->Int(1) != 0};
}

void SqliteStore::RevokeSession(const std::string& sid) {
    // The row stays, marked as revoked, so FindSession still returns it. An unknown sid changes no
    // rows and raises no error.
    RunWrite([&] { StatementUse(m_writer.Statement("UPDATE sessions SET revoked = 1 WHERE sid = ?1"))->Bind(1, sid).Run(); });
}

// For a known email only the password hash is replaced, op.uid is ignored and the result is false.
// Otherwise a user, its password link and the operator row are created together and the result is
// true.
bool SqliteStore::PutOperator(const OperatorRecord& op) {
    bool created = false;
    RunWrite([&] {
        created = false;
        StatementUse update(m_writer.Statement("UPDATE operators SET password_hash = ?2 WHERE email = ?1"));
        update->Bind(1, op.email).Bind(2, op.passwordHash).Run();
        // Must be read before another write on this connection, because the count belongs to the
        // latest one.
        if (m_writer.Changes() > 0) return;
        // The user comes first, as both the link and the operator row refer to its uid. The email
        // doubles as the display name.
        InsertUser(UserRecord{op.uid, false, op.email, op.email, 0});
        InsertLink(op.uid, ProviderLink{"password", op.email});
        StatementUse insert(m_writer.Statement("INSERT INTO operators(uid, email, password_hash) VALUES(?1, ?2, ?3)"));
        insert->Bind(1, op.uid).Bind(2, op.email).Bind(3, op.passwordHash).Run();
        created = true;
    });
    return created;
}

std::optional<OperatorRecord> SqliteStore::FindOperator(const std::string& email) {
    auto reader = m_readers.Take();
    StatementUse select(reader->Statement("SELECT uid, password_hash FROM operators WHERE email = ?1"));
    if (!select->Bind(1, email).Step()) return std::nullopt;
    return OperatorRecord{select->Text(0), email, select->Text(1)};
}

bool SqliteStore::IsOperator(const std::string& uid) {
    auto reader = m_readers.Take();
    StatementUse select(reader->Statement("SELECT 1 FROM operators WHERE uid = ?1"));
    return select->Bind(1, uid).Step();
}

void SqliteStore::SaveDisconnectWrite(const DisconnectWrite& write) {
    RunWrite([&] {
        // The key is connection and path, so a second write saved for the same pair replaces the
        // first.
        StatementUse insert(m_writer.Statement(
            "INSERT OR REPLACE INTO disconnect_writes(connection, path, value) VALUES(?1, ?2, ?3)"));
        insert->Bind(1, write.connection).Bind(2, write.write.path).Bind(3, write.write.value.dump()).Run();
    });
}

// The deletion and the tree changes go to one RunWrite call. The prefix covers its own path and
// everything below it; an empty prefix drops all of the connection's writes.
void SqliteStore::DropDisconnectWrites(const std::string& connection, const std::string& pathPrefix,
                                       std::vector<TreeChange> changes) {
    RunWrite(
        [&] {
            if (pathPrefix.empty()) {
                StatementUse(m_writer.Statement("DELETE FROM disconnect_writes WHERE connection = ?1"))
                    ->Bind(1, connection)
                    .Run();
                return;
            }
            StatementUse remove(m_writer.Statement(
                "DELETE FROM disconnect_writes WHERE connection = ?1 AND (path = ?2 OR (path > ?3 AND path < ?4))"));
            // The connection takes ?1 here and shifts the path and its bounds by one, so
            // BindSubtree does not fit and they are bound by hand.
            remove->Bind(1, connection).Bind(2, pathPrefix).Bind(3, TreePath::DescendantsBegin(pathPrefix));
            remove->Bind(4, TreePath::DescendantsEnd(pathPrefix)).Run();
        },
        std::move(changes));
}

std::vector<DisconnectWrite> SqliteStore::LoadDisconnectWrites() {
    auto reader = m_readers.Take();
    std::vector<DisconnectWrite> writes;
    StatementUse select(
        reader->Statement("SELECT connection, path, value FROM disconnect_writes ORDER BY connection, path"));
    // Reads back what SaveDisconnectWrite stored with dump(); text that is not JSON makes parse
    // throw, and then no list is returned.
    while (select->Step()) {
        writes.push_back({select->Text(0), TreeWrite{select->Text(1), nlohmann::json::parse(select->Text(2))}});
    }
    return writes;
}

} // namespace backend
