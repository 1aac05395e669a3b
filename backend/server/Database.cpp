/*
 * Serves the realtime tree: request methods check the rules, prepare the value and hand a
 * TreeChange to the store, which reports committed batches back through Committed. That method
 * brings the kept value of each listened path up to date and sends its streams what changed.
 * Opening, removing and publishing share the hub and the kept values under m_eventMutex.
 * On-disconnect writes are held by the stream and saved in the store; StreamEnded commits them
 * when the stream ends, and RunLeftoverDisconnectWrites commits those still in the store.
 */
#include "backend/server/Database.h"

#include "backend/server/ApiError.h"
#include "backend/server/Clock.h"
#include "backend/server/RandomText.h"
#include "backend/server/TreeInput.h"
#include "backend/store/TreePath.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace backend {
namespace {

// The most threads that run leftovers at once, the calling thread included.
constexpr std::size_t kLeftoverWriters = 16;

// The number of keys in a path, such as 3 for "a/b/c". Prepare gets it along with a value to say
// where in the tree that value will sit.
std::size_t Depth(const std::string& path) { return TreePath::Split(path).size(); }

// The path as a listener sees it: a change at "rooms/a/name" is "/name" for a stream on "rooms/a",
// and a change at the listened path itself is "/".
std::string EventPath(const std::string& path, const std::string& listened) {
    return "/" + TreePath::RelativeTo(path, listened);
}

[[noreturn]] void Deny(const std::string& path) {
    throw ApiError(403, "permission-denied", "permission denied at /" + path);
}

} // namespace

Database::Database(Store& store, const AccessRules& rules, const Options& options)
    : m_store(store), m_rules(rules), m_keepAlive(options.keepAlive), m_limits(options.limits),
      m_streamsPerAccount(options.maxStreamsPerAccount), m_streams(options.maxStreams) {
    // Registered in the body, when the members are constructed, because callbacks use the hub, the
    // kept values and the mutexes.
    m_store.SetObserver(this);
}

// The body runs before the members are destroyed, so the store is told to let go while they still
// exist.
Database::~Database() { m_store.SetObserver(nullptr); }

void Database::CheckRead(const std::string& path, const AuthContext* auth) const {
    if (!m_rules.Allows(AccessRules::Access::Read, path, auth)) Deny(path);
}

void Database::CheckWrite(const std::string& path, const AuthContext* auth) const {
    if (!m_rules.Allows(AccessRules::Access::Write, path, auth)) Deny(path);
}

nlohmann::json Database::Get(const std::string& path, const AuthContext* auth, bool shallow,
                             const std::optional<TreeQuery>& query) {
    CheckRead(path, auth);
    if (shallow && query) throw ApiError(400, "invalid-query", "shallow cannot be combined with a query");
    nlohmann::json value = m_store.Read(path);
    if (query) return query->Apply(value);
    if (shallow && value.is_object()) {
        nlohmann::json keys = nlohmann::json::object();
        // Only the keys are told: {"a":{"x":1},"b":2} becomes {"a":true,"b":true}.
        for (const auto& [key, child] : value.items()) keys[key] = true;
        return keys;
    }
    if (shallow && value.is_array()) {
        nlohmann::json keys = nlohmann::json::object();
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Nulls are gaps in an array, not children: [5,null,7] becomes {"0":true,"2":true}.
            if (!value[i].is_null()) keys[std::to_string(i)] = true;
        }
        return keys;
    }
    return value;
}

nlohmann::json Database::Put(const std::string& path, const nlohmann::json& value, const AuthContext* auth) {
    CheckWrite(path, auth);
    auto change = TreeChange::Of(path, false, {{path, TreeInput::Prepare(value, Depth(path), Clock::NowMs(), m_limits)}});
    // Copied before the change is moved into Commit. The caller gets the prepared value, which can
    // differ from the one sent, as timestamps are resolved in it.
    nlohmann::json written = change.writes.front().value;
    m_store.Commit(std::move(change));
    return written;
}

nlohmann::json Database::Patch(const std::string& path, const nlohmann::json& children, const AuthContext* auth) {
    if (!children.is_object()) throw ApiError(400, "invalid-request", "PATCH needs an object of children");
    // An empty update writes nothing, but its answer must not tell more than the rules allow.
    if (children.empty()) CheckWrite(path, auth);
    std::vector<TreeWrite> writes;
    // Read once, so the children of one update are prepared with the same time.
    std::int64_t now = Clock::NowMs();
    std::size_t leaves = 0;
    for (const auto& [key, value] : children.items()) {
        // A key may itself be a path, so the rules are checked at the full path of each child. A
        // refusal throws before the single Commit below, so no part of the update is written.
        std::string full = TreePath::Join(path, TreeInput::CheckRelativePath(key));
        CheckWrite(full, auth);
        writes.push_back({full, TreeInput::Prepare(value, Depth(full), now, m_limits, leaves)});
    }
    std::vector<std::string> paths;
    for (const auto& write : writes) paths.push_back(write.path);
    std::sort(paths.begin(), paths.end());
    for (std::size_t i = 1; i < paths.size(); ++i) {
        if (TreePath::IsAtOrBelow(paths[i], paths[i - 1])) {
            throw ApiError(400, "invalid-request", "update paths overlap: /" + paths[i - 1] + " and /" + paths[i]);
        }
    }
    auto change = TreeChange::Of(path, true, std::move(writes));
    nlohmann::json written = nlohmann::json::object();
    std::size_t i = 0;
    // Walks the children in the same order as the loop that filled the writes, so the counter
    // pairs each key with its prepared value. This relies on the change keeping its writes in that
    // order.
    for (const auto& [key, value] : children.items()) written[key] = change.writes[i++].value;
    if (!change.writes.empty()) m_store.Commit(std::move(change));
    return written;
}

// The id is made before the check because the Push rule is asked about the child's path. The
// refusal names the parent, which is the path the caller gave.
std::string Database::Push(const std::string& path, const nlohmann::json& value, const AuthContext* auth) {
    std::string id = m_pushIds.Next(Clock::NowMs());
    std::string child = TreePath::Join(path, id);
    if (!m_rules.Allows(AccessRules::Access::Push, child, auth)) Deny(path);
    m_store.Commit(TreeChange::Of(child, false, {{child, TreeInput::Prepare(value, Depth(child), Clock::NowMs(), m_limits)}}));
    return id;
}

nlohmann::json Database::ReadAsServer(const std::string& path) { return m_store.Read(path); }

// Neither the rules nor TreeInput::Prepare are applied here, so the caller must pass a value that
// is fit to store; the bug-report endpoint checks size and UTF-8 itself.
std::string Database::PushAsServer(const std::string& path, const nlohmann::json& value) {
    std::string id = m_pushIds.Next(Clock::NowMs());
    std::string child = TreePath::Join(path, id);
    m_store.Commit(TreeChange::Of(child, false, {{child, value}}));
    return id;
}

void Database::Delete(const std::string& path, const AuthContext* auth) {
    CheckWrite(path, auth);
    // Deleting is a write of null, so streams hear of it the same way as of other writes.
    m_store.Commit(TreeChange::Of(path, false, {{path, nullptr}}));
}

TreeChange Database::RegisteredChange(const TreeWrite& write, std::int64_t nowMs) {
    // Checked against the limits when it was registered; they may have changed since.
    nlohmann::json value = TreeInput::Prepare(write.value, Depth(write.path), nowMs, TreeInput::Limits{});
    return TreeChange::Of(write.path, false, {{write.path, std::move(value)}});
}

void Database::Committed(const CommittedBatch& batch) {
    std::lock_guard lock(m_eventMutex);
    std::vector<ListenedValues::Entry*> touched;
    for (const auto& change : batch.changes) {
        std::vector<std::string> paths;
        for (const auto& write : change.writes) paths.push_back(write.path);
        for (const auto& [listened, streams] : m_hub.AffectedBy(paths)) {
            auto* entry = m_listened.Find(listened);
            // A stream that opened after this batch was committed read its value with the batch in it.
            if (!entry || entry->sequence >= batch.sequence) continue;
            // Has to run before Apply, since it compares the change with the value the streams
            // last saw. Applying after each change makes the next one in the batch compare with
            // the result of this one.
            auto event = EventFor(listened, change, entry->value);
            ListenedValues::Apply(listened, change, entry->value);
            // Noted even when no event is sent, because the kept value has taken in the change.
            touched.push_back(entry);
            if (!event) continue;
            auto frame = EventStream::MakeEvent(event->first, event->second);
            for (const auto& stream : streams) stream->Send(frame);
        }
    }
    // Raised only after the whole batch. If an entry at 6 were set to 7 on the first change of
    // batch 7, the test above would skip the batch's second change to that path.
    for (auto* entry : touched) entry->sequence = batch.sequence;
}

std::optional<std::pair<std::string, nlohmann::json>> Database::EventFor(const std::string& listened,
                                                                          const TreeChange& change,
                                                                          const nlohmann::json& old) {
    // A write at or above the listened path replaces its whole value.
    for (const auto& write : change.writes) {
        if (!TreePath::IsAtOrBelow(listened, write.path)) continue;
        // Cuts the listened part out of the larger write: writing {"b":{"c":1}} at "a" gives
        // {"c":1} to a stream on "a/b".
        nlohmann::json now = TreeQuery::ValueAt(write.value, TreePath::RelativeTo(listened, write.path));
        if (now == old) return std::nullopt;
        return std::pair{std::string("put"), nlohmann::json{{"path", "/"}, {"data", now}}};
    }
    // Otherwise the writes lie below it: send only those that changed something.
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < change.writes.size(); ++i) {
        const auto& write = change.writes[i];
        if (TreePath::IsAtOrBelow(write.path, listened) &&
            write.value != TreeQuery::ValueAt(old, TreePath::RelativeTo(write.path, listened))) {
            changed.push_back(i);
        }
    }
    if (changed.empty()) return std::nullopt;
    // The changes built in this class without the patch flag hold one write, so the first changed
    // one is the whole event.
    if (!change.isPatch) {
        const auto& write = change.writes[changed.front()];
        return std::pair{std::string("put"), nlohmann::json{{"path", EventPath(write.path, listened)}, {"data", write.value}}};
    }
    // The event is placed at the patch's base or at the listened path, whichever is deeper. A
    // patch of "c" at "a/b" reaches a stream on "a" as path "/b" with the key "c"; a patch of
    // "b/c/d" at "a" reaches a stream on "a/b/c" as path "/" with the key "d".
    const std::string& base = TreePath::IsAtOrBelow(change.base, listened) ? change.base : listened;
    nlohmann::json data = nlohmann::json::object();
    for (std::size_t i : changed) data[TreePath::RelativeTo(change.writes[i].path, base)] = change.writes[i].value;
    return std::pair{std::string("patch"), nlohmann::json{{"path", EventPath(base, listened)}, {"data", data}}};
}

SlotLimit::Slot Database::ReserveStream(const AuthContext* auth) {
    SlotLimit::Slot ofAccount;
    if (auth && !auth->isOperator) {
        ofAccount = m_streamsPerAccount.TryTake(auth->uid);
        if (!ofAccount) {
            throw ApiError(429, "too-many-streams",
                           "the account has " + std::to_string(m_streamsPerAccount.Cap()) + " streams open already")
                .WithHeader("Retry-After", "5");
        }
    }
    // The same key for each stream makes this one count for the whole server. If it is full, the
    // throw destroys ofAccount and so gives up the account's place.
    auto ofAll = m_streams.TryTake("");
    if (!ofAll) {
        throw ApiError(503, "unavailable", "the server has no room for another stream; try again shortly")
            .WithHeader("Retry-After", "5");
    }
    // Both places travel as one slot and are given back together when its last holder lets go. The
    // account's half is empty for operators and requests without a token.
    return std::make_shared<std::pair<SlotLimit::Slot, SlotLimit::Slot>>(std::move(ofAccount), std::move(ofAll));
}

void Database::OpenStream(tcp::socket socket, const std::optional<std::string>& path,
                          const std::optional<AuthContext>& auth, std::vector<SlotLimit::Slot> held) {
    std::string connectionId = RandomText::Make(20);
    auto stream = std::make_shared<EventStream>(std::move(socket), connectionId, path, auth, m_keepAlive,
                                                [this](EventStream& ended) { StreamEnded(ended); });
    stream->Hold(std::move(held));
    try {
        // Held from reading the value until the first frames are sent. Publishing takes the same
        // lock, so a later change is sent after the "put" it builds on.
        std::lock_guard lock(m_eventMutex);
        nlohmann::json value;
        if (path) {
            // Streams of one path share its value; the first one reads it.
            auto* entry = m_listened.Find(*path);
            // The value comes with its position in the commit order, by which Committed skips
            // batches that are already in it.
            if (!entry) entry = &m_listened.Put(*path, m_store.ReadPositioned(*path));
            value = entry->value;
        }
        m_hub.Add(stream);
        stream->Send(EventStream::MakeEvent("connected", {{"connection", connectionId}}));
        if (path) stream->Send(EventStream::MakeEvent("put", {{"path", "/"}, {"data", value}}));
    } catch (const std::exception& error) {
        spdlog::error("opening a stream failed: {}", error.what());
        // The lock was released on leaving the try block; RemoveStream takes the same mutex, which
        // is not recursive.
        RemoveStream(*stream);
        stream->SendAndClose(EventStream::MakeEvent("cancel", {{"error", "internal"}, {"message", "the server failed"}}));
    }
    // Also reached after a failure, when `cancel` is the last frame handed to the stream.
    stream->Start();
}

std::shared_ptr<EventStream> Database::OwnStream(const std::string& connectionId, const AuthContext* auth) const {
    auto stream = m_hub.Find(connectionId);
    if (!stream) throw ApiError(404, "not-found", "no open stream has this connection id");
    // A stream opened without a token has the owner "", so a request without a token can use only
    // such streams, given their connection id.
    std::string owner = stream->Auth() ? stream->Auth()->uid : "";
    if (owner != (auth ? auth->uid : "")) {
        throw ApiError(403, "permission-denied", "the stream belongs to another account");
    }
    return stream;
}

nlohmann::json Database::RegisterOnDisconnect(const std::string& path, const std::string& connectionId,
                                              const nlohmann::json& value, const AuthContext* auth) {
    CheckWrite(path, auth);
    // No time is passed, so timestamps stay open until RegisteredChange prepares the write again
    // when it runs.
    nlohmann::json prepared = TreeInput::Prepare(value, Depth(path), std::nullopt, m_limits);
    auto stream = OwnStream(connectionId, auth);
    // The save is passed to the stream as a callback instead of being made beside it, which ties
    // it to the stream's own answer on whether it still takes writes.
    bool added = stream->AddDisconnectWrite(TreeWrite{path, prepared}, [&] {
        m_store.SaveDisconnectWrite(DisconnectWrite{connectionId, TreeWrite{path, prepared}});
    });
    if (!added) throw ApiError(404, "not-found", "the stream has already ended");
    return prepared;
}

void Database::CancelOnDisconnect(const std::string& path, const std::string& connectionId, const AuthContext* auth) {
    CheckWrite(path, auth);
    auto stream = OwnStream(connectionId, auth);
    stream->RemoveDisconnectWrites(path);
    // The empty list of changes means the registrations are dropped without being run.
    m_store.DropDisconnectWrites(connectionId, path, {});
}

void Database::StreamEnded(EventStream& stream) {
    // Removed first, so the stream is out of the hub when its own on-disconnect writes are
    // published.
    RemoveStream(stream);
    auto writes = stream.TakeDisconnectWrites();
    if (writes.empty()) return;
    try {
        std::int64_t now = Clock::NowMs();
        std::vector<TreeChange> changes;
        for (const auto& write : writes) changes.push_back(RegisteredChange(write, now));
        // The writes and the end of their registrations commit together: none runs twice or never.
        m_store.DropDisconnectWrites(stream.ConnectionId(), "", std::move(changes));
    } catch (const std::exception& error) {
        // They stay in the store and run at the next start.
        spdlog::error("on-disconnect writes of a stream failed: {}", error.what());
    }
}

void Database::RemoveStream(const EventStream& stream) {
    // Under the event lock, so no change slips by a kept value while its path has no stream.
    std::lock_guard lock(m_eventMutex);
    m_hub.Remove(stream);
    // The last stream of a path takes the kept value with it. Committed looks only at paths with
    // streams, so a value kept longer would go stale; the next OpenStream reads it anew.
    if (stream.Path() && !m_hub.Listens(*stream.Path())) m_listened.Forget(*stream.Path());
}

void Database::EndAllStreams() {
    for (const auto& stream : m_hub.All()) StreamEnded(*stream);
}

void Database::CancelSession(const std::string& sid) {
    for (const auto& stream : m_hub.OfSession(sid)) {
        stream->SendAndClose(EventStream::MakeEvent(
            "cancel", {{"error", "permission-denied"}, {"message", "the session has been signed out"}}));
    }
}

void Database::RunLeftoverDisconnectWrites() {
    // Held from loading to the last commit, so a second caller loads only what the first left in
    // the store.
    std::lock_guard lock(m_leftoverMutex);
    auto leftovers = m_store.LoadDisconnectWrites();
    if (leftovers.empty()) return;
    // Each connection has ended, so nothing registers on it any more: its writes commit together.
    std::map<std::string, std::vector<TreeChange>> byConnection;
    std::int64_t now = Clock::NowMs();
    for (const auto& leftover : leftovers) byConnection[leftover.connection].push_back(RegisteredChange(leftover.write, now));
    // Copied into a vector so that threads can claim connections by index.
    std::vector<std::pair<std::string, std::vector<TreeChange>>> connections(byConnection.begin(), byConnection.end());
    // Several at once, so they share commits: the writes of a server that had thousands of
    // players run in moments, not one commit after another.
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto run = [&] {
        // The atomic increment gives each index to one thread. With three connections the indexes
        // 0, 1 and 2 are claimed once each, and a thread stops when it draws 3 or more.
        for (std::size_t i; (i = next++) < connections.size();) {
            try {
                m_store.DropDisconnectWrites(connections[i].first, "", std::move(connections[i].second));
            } catch (...) {
                // An exception leaving a helper thread would end the process. The first one is
                // kept for the caller while the other connections still get their turn.
                std::lock_guard failed(failureMutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread is a writer too: 40 connections start 15 helpers,
    // and a single connection starts none.
    for (std::size_t i = 1; i < std::min(kLeftoverWriters, connections.size()); ++i) helpers.emplace_back(run);
    run();
    // Joined before the rethrow, as the helpers use this method's local variables.
    for (auto& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
    spdlog::info("ran {} on-disconnect writes left by a server that stopped", leftovers.size());
}

} // namespace backend
