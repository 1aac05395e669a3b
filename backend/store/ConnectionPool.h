#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace backend {

// Connections for readers: each reader takes one of its own for a moment, a new one is opened when
// none is free, and it goes back to the pool afterwards.
template <typename Connection>
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;

    explicit ConnectionPool(Opener open) : m_open(std::move(open)) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : m_pool(pool), m_connection(std::move(connection)) {}
        ~Lease() {
            if (m_connection) m_pool.Return(std::move(m_connection));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection* operator->() { return m_connection.get(); }
        Connection& operator*() { return *m_connection; }
        // A connection that failed is closed instead of going back.
        void Discard() { m_connection.reset(); }

    private:
        ConnectionPool& m_pool;
        std::unique_ptr<Connection> m_connection;
    };

    Lease Take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                auto connection = std::move(m_free.back());
                m_free.pop_back();
                return Lease(*this, std::move(connection));
            }
        }
        return Lease(*this, m_open());
    }

private:
    void Return(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(connection));
    }

    Opener m_open;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_free;
};

} // namespace backend
