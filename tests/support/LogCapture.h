/*
 * Attaches a sink of its own to spdlog's default logger for as long as the object lives, so that a
 * test can ask what was logged. The sink stores each message with its level, and the queries
 * search that store.
 */
#pragma once

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Collects what the engine log says while it lives.
class LogCapture {
public:
    LogCapture() : m_sink(std::make_shared<Sink>()) { spdlog::default_logger()->sinks().push_back(m_sink); }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        // Erases by pointer identity, so the logger's other sinks stay.
        std::erase(sinks, m_sink);
    }

    // True when an entry of at least `level` contains `text`.
    bool Has(spdlog::level::level_enum level, const std::string& text) const {
        std::lock_guard lock(m_sink->entriesMutex);
        for (const auto& [entryLevel, message] : m_sink->entries)
            if (entryLevel >= level && message.find(text) != std::string::npos) return true;
        return false;
    }
    bool HasError(const std::string& text) const { return Has(spdlog::level::err, text); }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        // Has runs outside the base sink's own locking, so the entries need a mutex that both the
        // writer and the reader take.
        std::mutex entriesMutex;
        std::vector<std::pair<spdlog::level::level_enum, std::string>> entries;

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(entriesMutex);
            // The payload is only a view of the logger's buffer, so the text is copied to outlast
            // the call.
            entries.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> m_sink;
};
