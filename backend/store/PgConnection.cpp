/*
 * Runs SQL over one libpq connection, either a statement at a time or pipelined. Run and Execute
 * wait for their answer; the pipelined path is StartPipeline, then Send as often as needed, Sync
 * to collect the answers, and EndPipeline. m_unsynced counts the sends not yet synced, which tells
 * Sync and EndPipeline whether answers are owed. Results are owned by a PgResult or cleared before
 * an error is thrown.
 */
#include "backend/store/PgConnection.h"

#include "backend/store/Store.h"
#include "backend/store/Utf8.h"

namespace backend {
namespace {

// libpq's messages span lines; a log line is one line.
std::string Trimmed(const std::string& text) {
    std::string line;
    for (char c : text) {
        bool space = c == '\n' || c == '\t' || c == ' ';
        // Leading blanks are dropped and a run of them becomes one space: "a\n\tb " ends as "a b".
        if (space && (line.empty() || line.back() == ' ')) continue;
        line += space ? ' ' : c;
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

} // namespace

int PgResult::Changed() const {
    const char* count = PQcmdTuples(m_result.get());
    // The count is empty for statements that report no rows, such as CREATE TABLE, and stoi would
    // throw on it.
    return *count ? std::stoi(count) : 0;
}

PgConnection::PgConnection(const std::string& address) : m_connection(PQconnectdb(address.c_str())) {
    if (!m_connection) throw StoreError("postgresql: out of memory");
    if (PQstatus(m_connection) != CONNECTION_OK) {
        // The message names the host and the problem, never the password.
        std::string message = Trimmed(PQerrorMessage(m_connection));
        // The destructor does not run when the constructor throws, so the handle is freed here.
        // The message was copied first, as its text belongs to the connection.
        PQfinish(m_connection);
        m_connection = nullptr;
        throw StoreError("postgresql: cannot connect: " + Utf8::Sanitized(message));
    }
    // Notices (such as "relation already exists") are not for the server's log.
    PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
    if (m_connection) PQfinish(m_connection);
}

// This is the state libpq last noticed, without asking the server, so a dropped connection shows
// only after some call has failed on it.
bool PgConnection::IsBroken() const { return PQstatus(m_connection) != CONNECTION_OK; }

void PgConnection::Reconnect() {
    // Opens a new session with the same parameters: an open transaction, session settings and
    // unanswered statements are gone, hence the zero below.
    PQreset(m_connection);
    m_unsynced = 0;
    if (IsBroken()) throw StoreError("postgresql: cannot connect again: " + Trimmed(PQerrorMessage(m_connection)));
}

// Takes over `result` and clears it once its message is copied. With no result, or one without a
// message, the connection's own message is used.
void PgConnection::Fail(const std::string& what, PGresult* result) {
    std::string message = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection));
    if (message.empty()) message = Trimmed(PQerrorMessage(m_connection));
    if (result) PQclear(result);
    throw StoreError("postgresql: " + what + ": " + Utf8::Sanitized(message));
}

PgResult PgConnection::Run(const std::string& sql, const Parameters& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    // A null pointer sends SQL NULL, which is not the same as an empty string. The pointers borrow
    // from `parameters`, and text values end at their first zero byte.
    for (const auto& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
    PGresult* result = PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("a statement failed", result);
    return PgResult(result);
}

void PgConnection::Execute(const std::string& sql) {
    // PQexec stops at the first failing statement and returns the last result, so one check covers
    // the whole text.
    PGresult* result = PQexec(m_connection, sql.c_str());
    auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("a statement failed", result);
    PQclear(result);
}

void PgConnection::Rollback() noexcept {
    // PQexec is refused in pipeline mode, so the pipeline has to end before the ROLLBACK.
    EndPipeline();
    if (PGresult* result = PQexec(m_connection, "ROLLBACK")) PQclear(result);
}

void PgConnection::StartPipeline() {
    if (!PQenterPipelineMode(m_connection)) Fail("cannot pipeline statements", nullptr);
}

void PgConnection::Send(const std::string& sql, const Parameters& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const auto& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
    // Success only means the statement was queued; an error in the SQL itself shows up in Sync.
    if (!PQsendQueryParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                           nullptr, 0)) {
        Fail("a statement could not be sent", nullptr);
    }
    ++m_unsynced;
}

std::vector<PgResult> PgConnection::Sync() {
    if (m_unsynced == 0) return {};
    m_unsynced = 0;
    if (!PQpipelineSync(m_connection)) Fail("statements could not be sent", nullptr);
    std::vector<PgResult> answers;
    std::string failure;
    // Every answer up to the sync point is read, even after a failure, so the connection stays usable.
    while (true) {
        PGresult* result = PQgetResult(m_connection);
        if (!result) {
            // A lost connection also gives null, and without this check the loop would never meet
            // its sync point.
            if (IsBroken()) Fail("the connection was lost", nullptr);
            continue;  // the end of one statement's answers
        }
        auto status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            answers.emplace_back(result);
            continue;
        }
        // Statements after a failed one answer PGRES_PIPELINE_ABORTED, so the first real message
        // is kept. If the second of three fails, the answers are OK, the error, aborted, then the
        // sync point, and the first answer is dropped by the throw.
        if (failure.empty() && status != PGRES_PIPELINE_ABORTED) failure = Trimmed(PQresultErrorMessage(result));
        if (failure.empty()) failure = "a statement failed";
        PQclear(result);
    }
    if (!failure.empty()) throw StoreError("postgresql: a statement failed: " + Utf8::Sanitized(failure));
    return answers;
}

void PgConnection::EndPipeline() noexcept {
    if (PQpipelineStatus(m_connection) == PQ_PIPELINE_OFF) return;
    if (m_unsynced == 0 && PQexitPipelineMode(m_connection)) return;
    // Answers are still owed: wait for them, then leave.
    try {
        // The failure is swallowed here, so a caller that needs to know whether its statements
        // worked must call Sync itself first.
        Sync();
    } catch (const StoreError&) {
    }
    m_unsynced = 0;
    PQexitPipelineMode(m_connection);
}

std::string PgConnection::ArrayOf(const std::vector<std::string>& items) {
    std::string literal = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) literal += ',';
        literal += '"';
        for (char c : items[i]) {
            // Inside quotes, commas, braces, empty items and the word NULL are plain text, and
            // only the quote and the backslash need escaping: a,b and x"y give {"a,b","x\"y"}. An
            // empty list gives {}.
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    literal += '}';
    return literal;
}

} // namespace backend
