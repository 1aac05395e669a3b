#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace backend {

// The rows a statement answered. Values come back as text.
class PgResult {
public:
    explicit PgResult(PGresult* result) : m_result(result, &PQclear) {}

    int Rows() const { return PQntuples(m_result.get()); }
    std::string Text(int row, int column) const { return PQgetvalue(m_result.get(), row, column); }
    std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
    bool IsNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) != 0; }
    // Rows an INSERT, UPDATE or DELETE changed.
    int Changed() const;

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> m_result;
};

// One connection to a PostgreSQL server. Used by one thread at a time. Every statement takes its
// values as parameters, never spliced into the text. Failures are StoreErrors.
class PgConnection {
public:
    using Parameters = std::vector<std::optional<std::string>>;

    explicit PgConnection(const std::string& address);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PgResult Run(const std::string& sql, const Parameters& parameters = {});
    // Statements without parameters, several in one text allowed.
    void Execute(const std::string& sql);
    // Runs `work` in a transaction, committing when it returns and rolling back when it throws.
    template <typename Work>
    auto InTransaction(Work work, const char* begin = "BEGIN") {
        Execute(begin);
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                Execute("COMMIT");
            } else {
                auto result = work();
                Execute("COMMIT");
                return result;
            }
        } catch (...) {
            Rollback();
            throw;
        }
    }
    void Rollback() noexcept;

    // Pipelining: statements are sent without waiting for each answer, and Sync waits for them
    // all, so a batch of many statements costs one round trip. Run and Execute wait until EndPipeline.
    void StartPipeline();
    void Send(const std::string& sql, const Parameters& parameters = {});
    // The answers of what was sent since the last Sync, in order; throws the first failure (the
    // statements after a failed one did not run).
    std::vector<PgResult> Sync();
    void EndPipeline() noexcept;
    // Opens the connection again when the server dropped it.
    void Reconnect();
    bool IsBroken() const;

    PGconn* Handle() const { return m_connection; }

    // A text[] literal of `items`, for passing many values in one parameter.
    static std::string ArrayOf(const std::vector<std::string>& items);

private:
    [[noreturn]] void Fail(const std::string& what, PGresult* result);

    PGconn* m_connection = nullptr;
    int m_unsynced = 0;  // statements sent since the last Sync
};

} // namespace backend
