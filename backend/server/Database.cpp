#include "backend/server/Database.h"

#include "backend/server/ApiError.h"
#include "backend/server/Clock.h"
#include "backend/server/RandomText.h"
#include "backend/server/TreeInput.h"
#include "backend/store/JsonLeaves.h"
#include "backend/store/TreePath.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace backend {
namespace {

// The value as a later read will give it back (empty containers gone, dense objects as arrays).
nlohmann::json Normalize(const nlohmann::json& value) {
    return JsonLeaves::Assemble("", JsonLeaves::Flatten("", value));
}

std::size_t Depth(const std::string& path) { return TreePath::Split(path).size(); }

std::string EventPath(const std::string& path, const std::string& listened) {
    return "/" + TreePath::RelativeTo(path, listened);
}

[[noreturn]] void Deny(const std::string& path) {
    throw ApiError(403, "permission-denied", "permission denied at /" + path);
}

} // namespace

Database::Database(Store& store, const AccessRules& rules, const Options& options)
    : m_store(store), m_rules(rules), m_keepAlive(options.keepAlive), m_limits(options.limits),
      m_streamsPerAccount(options.maxStreamsPerAccount) {}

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
        for (const auto& [key, child] : value.items()) keys[key] = true;
        return keys;
    }
    if (shallow && value.is_array()) {
        nlohmann::json keys = nlohmann::json::object();
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_null()) keys[std::to_string(i)] = true;
        }
        return keys;
    }
    return value;
}

nlohmann::json Database::Put(const std::string& path, const nlohmann::json& value, const AuthContext* auth) {
    CheckWrite(path, auth);
    Change change{path, false, {{path, Normalize(TreeInput::Prepare(value, Depth(path), Clock::NowMs(), m_limits))}}};
    Apply(change);
    return change.writes.front().value;
}

nlohmann::json Database::Patch(const std::string& path, const nlohmann::json& children, const AuthContext* auth) {
    if (!children.is_object()) throw ApiError(400, "invalid-request", "PATCH needs an object of children");
    // An empty update writes nothing, but its answer must not tell more than the rules allow.
    if (children.empty()) CheckWrite(path, auth);
    Change change{path, true, {}};
    nlohmann::json written = nlohmann::json::object();
    std::int64_t now = Clock::NowMs();
    std::size_t leaves = 0;
    for (const auto& [key, value] : children.items()) {
        std::string full = TreePath::Join(path, TreeInput::CheckRelativePath(key));
        CheckWrite(full, auth);
        written[key] = Normalize(TreeInput::Prepare(value, Depth(full), now, m_limits, leaves));
        change.writes.push_back({full, written[key]});
    }
    std::vector<std::string> paths;
    for (const auto& write : change.writes) paths.push_back(write.path);
    std::sort(paths.begin(), paths.end());
    for (std::size_t i = 1; i < paths.size(); ++i) {
        if (TreePath::IsAtOrBelow(paths[i], paths[i - 1])) {
            throw ApiError(400, "invalid-request", "update paths overlap: /" + paths[i - 1] + " and /" + paths[i]);
        }
    }
    if (!change.writes.empty()) Apply(change);
    return written;
}

std::string Database::Push(const std::string& path, const nlohmann::json& value, const AuthContext* auth) {
    std::string id = m_pushIds.Next(Clock::NowMs());
    std::string child = TreePath::Join(path, id);
    if (!m_rules.Allows(AccessRules::Access::Push, child, auth)) Deny(path);
    Apply(Change{child, false, {{child, Normalize(TreeInput::Prepare(value, Depth(child), Clock::NowMs(), m_limits))}}});
    return id;
}

nlohmann::json Database::ReadAsServer(const std::string& path) { return m_store.Read(path); }

std::string Database::PushAsServer(const std::string& path, const nlohmann::json& value) {
    std::string id = m_pushIds.Next(Clock::NowMs());
    std::string child = TreePath::Join(path, id);
    Apply(Change{child, false, {{child, Normalize(value)}}});
    return id;
}

void Database::Delete(const std::string& path, const AuthContext* auth) {
    CheckWrite(path, auth);
    Apply(Change{path, false, {{path, nullptr}}});
}

void Database::Apply(const Change& change) {
    std::lock_guard lock(m_writeMutex);
    std::vector<std::string> paths;
    for (const auto& write : change.writes) paths.push_back(write.path);
    auto affected = m_hub.AffectedBy(paths);
    // Old values are only needed to tell listeners what changed.
    std::vector<nlohmann::json> oldValues;
    if (!affected.empty()) {
        for (const auto& write : change.writes) oldValues.push_back(m_store.Read(write.path));
    }
    m_store.Write(change.writes);
    Publish(affected, change, oldValues);
}

void Database::ApplyRegistered(const TreeWrite& write, std::int64_t nowMs) {
    // Checked against the limits when it was registered; they may have changed since.
    nlohmann::json value = TreeInput::Prepare(write.value, Depth(write.path), nowMs, TreeInput::Limits{});
    Apply(Change{write.path, false, {{write.path, Normalize(value)}}});
}

void Database::Publish(const std::map<std::string, StreamHub::Group>& affected, const Change& change,
                       const std::vector<nlohmann::json>& oldValues) {
    for (const auto& [listened, streams] : affected) {
        auto event = EventFor(listened, change, oldValues);
        if (!event) continue;
        auto frame = EventStream::MakeEvent(event->first, event->second);
        for (const auto& stream : streams) stream->Send(frame);
    }
}

std::optional<std::pair<std::string, nlohmann::json>> Database::EventFor(
    const std::string& listened, const Change& change, const std::vector<nlohmann::json>& oldValues) const {
    // A write at or above the listened path replaces its whole value.
    for (std::size_t i = 0; i < change.writes.size(); ++i) {
        const auto& write = change.writes[i];
        if (!TreePath::IsAtOrBelow(listened, write.path)) continue;
        std::string inside = TreePath::RelativeTo(listened, write.path);
        nlohmann::json now = TreeQuery::ValueAt(write.value, inside);
        if (now == TreeQuery::ValueAt(oldValues[i], inside)) return std::nullopt;
        return std::pair{std::string("put"), nlohmann::json{{"path", "/"}, {"data", now}}};
    }
    // Otherwise the writes lie below it: send only those that changed something.
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < change.writes.size(); ++i) {
        if (TreePath::IsAtOrBelow(change.writes[i].path, listened) && change.writes[i].value != oldValues[i]) {
            changed.push_back(i);
        }
    }
    if (changed.empty()) return std::nullopt;
    if (!change.isPatch) {
        const auto& write = change.writes[changed.front()];
        return std::pair{std::string("put"), nlohmann::json{{"path", EventPath(write.path, listened)}, {"data", write.value}}};
    }
    const std::string& base = TreePath::IsAtOrBelow(change.base, listened) ? change.base : listened;
    nlohmann::json data = nlohmann::json::object();
    for (std::size_t i : changed) data[TreePath::RelativeTo(change.writes[i].path, base)] = change.writes[i].value;
    return std::pair{std::string("patch"), nlohmann::json{{"path", EventPath(base, listened)}, {"data", data}}};
}

SlotLimit::Slot Database::ReserveStream(const AuthContext* auth) {
    if (!auth || auth->isOperator) return nullptr;
    auto slot = m_streamsPerAccount.TryTake(auth->uid);
    if (!slot) {
        throw ApiError(429, "too-many-streams",
                       "the account has " + std::to_string(m_streamsPerAccount.Cap()) + " streams open already")
            .WithHeader("Retry-After", "5");
    }
    return slot;
}

void Database::OpenStream(tcp::socket socket, const std::optional<std::string>& path,
                          const std::optional<AuthContext>& auth, std::vector<SlotLimit::Slot> held) {
    std::string connectionId = RandomText::Make(20);
    auto stream = std::make_shared<EventStream>(std::move(socket), connectionId, path, auth, m_keepAlive,
                                                [this](EventStream& ended) { StreamEnded(ended); });
    stream->Hold(std::move(held));
    try {
        std::lock_guard lock(m_writeMutex);
        m_hub.Add(stream);
        nlohmann::json value = path ? m_store.Read(*path) : nlohmann::json();
        stream->Send(EventStream::MakeEvent("connected", {{"connection", connectionId}}));
        if (path) stream->Send(EventStream::MakeEvent("put", {{"path", "/"}, {"data", value}}));
    } catch (const std::exception& error) {
        spdlog::error("opening a stream failed: {}", error.what());
        m_hub.Remove(*stream);
        stream->SendAndClose(EventStream::MakeEvent("cancel", {{"error", "internal"}, {"message", "the server failed"}}));
    }
    stream->Start();
}

std::shared_ptr<EventStream> Database::OwnStream(const std::string& connectionId, const AuthContext* auth) const {
    auto stream = m_hub.Find(connectionId);
    if (!stream) throw ApiError(404, "not-found", "no open stream has this connection id");
    std::string owner = stream->Auth() ? stream->Auth()->uid : "";
    if (owner != (auth ? auth->uid : "")) {
        throw ApiError(403, "permission-denied", "the stream belongs to another account");
    }
    return stream;
}

nlohmann::json Database::RegisterOnDisconnect(const std::string& path, const std::string& connectionId,
                                              const nlohmann::json& value, const AuthContext* auth) {
    CheckWrite(path, auth);
    nlohmann::json prepared = TreeInput::Prepare(value, Depth(path), std::nullopt, m_limits);
    auto stream = OwnStream(connectionId, auth);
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
    m_store.DropDisconnectWrites(connectionId, path);
}

void Database::StreamEnded(EventStream& stream) {
    m_hub.Remove(stream);
    auto writes = stream.TakeDisconnectWrites();
    if (writes.empty()) return;
    try {
        std::int64_t now = Clock::NowMs();
        for (const auto& write : writes) ApplyRegistered(write, now);
        m_store.DropDisconnectWrites(stream.ConnectionId(), "");
    } catch (const std::exception& error) {
        // They stay in the store and run at the next start.
        spdlog::error("on-disconnect writes of a stream failed: {}", error.what());
    }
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
    auto leftovers = m_store.LoadDisconnectWrites();
    if (leftovers.empty()) return;
    std::int64_t now = Clock::NowMs();
    for (const auto& leftover : leftovers) {
        ApplyRegistered(leftover.write, now);
        m_store.DropDisconnectWrites(leftover.connection, leftover.write.path);
    }
    spdlog::info("ran {} on-disconnect writes left by the previous run", leftovers.size());
}

} // namespace backend
