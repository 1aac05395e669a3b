/*
 * Turns calls on a place in the tree into requests of the Database behind it, with reads, sets,
 * updates, pushes and removals sent as GET, PUT, PATCH, POST and DELETE. Child joins paths without
 * stray slashes, which lets Key take whatever follows the last slash. Answers arrive through the
 * callback; Push and RemoveValue first convert them to their own result types.
 */
#include "backend/client/DatabaseReference.h"

#include "backend/client/Database.h"
#include "backend/client/HttpTransport.h"

namespace backend::client {

DatabaseReference::DatabaseReference(Database& database, std::string path)
    : m_database(&database), m_path(std::move(path)) {}

DatabaseReference DatabaseReference::Child(const std::string& relativePath) const {
    std::string path = m_path;
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t slash = relativePath.find('/', start);
        if (slash == std::string::npos) slash = relativePath.size();
        // Empty pieces are skipped: from "rooms", "/a//b/" gives "rooms/a/b", and "" gives the
        // same place again.
        if (slash > start) path += (path.empty() ? "" : "/") + relativePath.substr(start, slash - start);
        start = slash + 1;
    }
    return DatabaseReference(*m_database, path);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the key;
// "rooms/7" gives "7".
std::string DatabaseReference::Key() const { return m_path.substr(m_path.rfind('/') + 1); }

void DatabaseReference::GetValue(Callback<nlohmann::json> done) const {
    m_database->Send("GET", m_path, "", "", std::move(done));
}

void DatabaseReference::GetChildrenEqualTo(const std::string& childPath, const nlohmann::json& value,
                                           Callback<nlohmann::json> done) const {
    // Both parts are made JSON text before escaping, so strings keep their quotes: the strings
    // "owner" and "7" give orderBy=%22owner%22&equalTo=%227%22, while the number 7 gives
    // equalTo=7.
    std::string query = "orderBy=" + HttpTransport::Escape(nlohmann::json(childPath).dump()) +
                        "&equalTo=" + HttpTransport::Escape(value.dump());
    m_database->Send("GET", m_path, query, "", std::move(done));
}

void DatabaseReference::SetValue(const nlohmann::json& value, Callback<nlohmann::json> done) const {
    m_database->Send("PUT", m_path, "", value.dump(), std::move(done));
}

void DatabaseReference::UpdateChildren(const nlohmann::json& children, Callback<nlohmann::json> done) const {
    m_database->Send("PATCH", m_path, "", children.dump(), std::move(done));
}

void DatabaseReference::Push(const nlohmann::json& value, Callback<std::string> done) const {
    m_database->Send("POST", m_path, "", value.dump(), [done](const Result<nlohmann::json>& result) {
        if (!done) return;
        if (!result.Ok()) return done(Result<std::string>::Failure(result.Error()));
        // The new id is read from the answer's "name" field; an object without one gives an empty
        // id.
        done(Result<std::string>::Success(result.Value().value("name", "")));
    });
}

void DatabaseReference::RemoveValue(Callback<Nothing> done) const {
    m_database->Send("DELETE", m_path, "", "", [done](const Result<nlohmann::json>& result) {
        if (!done) return;
        done(result.Ok() ? Result<Nothing>::Success({}) : Result<Nothing>::Failure(result.Error()));
    });
}

int DatabaseReference::Listen(ValueHandler onValue, ErrorHandler onError) const {
    return m_database->Listen(m_path, std::move(onValue), std::move(onError));
}

void DatabaseReference::StopListening(int listener) const { m_database->StopListening(listener); }

void DatabaseReference::OnDisconnectSetValue(const nlohmann::json& value, Callback<Nothing> done) const {
    m_database->SetOnDisconnect(m_path, value, std::move(done));
}

void DatabaseReference::CancelOnDisconnect(Callback<Nothing> done) const {
    m_database->CancelOnDisconnect(m_path, std::move(done));
}

} // namespace backend::client
