#pragma once

#include "backend/client/ClientResult.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace backend::client {

class Database;

// A place in the realtime database. Cheap to copy; the Database it came from must outlive it.
//
// Threads: completion callbacks run on the client's worker thread; a listener's value and error
// callbacks run on that listener's own stream thread, one at a time, in the order of changes.
class DatabaseReference {
public:
    using ValueHandler = std::function<void(const nlohmann::json& value)>;
    using ErrorHandler = std::function<void(const ClientError& error)>;

    DatabaseReference(Database& database, std::string path);

    DatabaseReference Child(const std::string& relativePath) const;
    const std::string& Path() const { return m_path; }
    // The last key of the path ("" at the root).
    std::string Key() const;

    void GetValue(Callback<nlohmann::json> done) const;
    // The children whose value at `childPath` equals `value`, as an object keyed like the node's
    // own ({} when none match): the server's orderBy/equalTo query.
    void GetChildrenEqualTo(const std::string& childPath, const nlohmann::json& value, Callback<nlohmann::json> done) const;
    void SetValue(const nlohmann::json& value, Callback<nlohmann::json> done = {}) const;
    // Sets several children (keys may be nested paths) in one write.
    void UpdateChildren(const nlohmann::json& children, Callback<nlohmann::json> done = {}) const;
    // Adds the value under a new time-ordered id; `done` gets the id.
    void Push(const nlohmann::json& value, Callback<std::string> done = {}) const;
    void RemoveValue(Callback<Nothing> done = {}) const;

    // Calls onValue with the current value (null when absent) and again after every change,
    // including after a reconnect. onError ends the listening (access refused or lost).
    int Listen(ValueHandler onValue, ErrorHandler onError) const;
    void StopListening(int listener) const;

    // Sets the value on the server when this client's connection ends (closed, killed or lost).
    void OnDisconnectSetValue(const nlohmann::json& value, Callback<Nothing> done = {}) const;
    void CancelOnDisconnect(Callback<Nothing> done = {}) const;

    // The placeholder the server replaces with its time in milliseconds.
    static nlohmann::json ServerTimestamp() { return {{".sv", "timestamp"}}; }

private:
    Database* m_database;
    std::string m_path;
};

} // namespace backend::client
