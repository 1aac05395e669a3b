#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// The addresses a web view has shown, with a place in them: going back and forward moves the
// place; visiting a new address drops whatever lay ahead.
class WebHistory {
public:
    // A visit to the address shown now changes nothing.
    void Visit(const std::string& address);
    bool CanGoBack() const { return m_index > 0; }
    bool CanGoForward() const { return m_index + 1 < m_entries.size(); }
    // Moves and gives the address now current; empty when there is nothing that way.
    std::string Back();
    std::string Forward();
    // Empty before the first visit.
    std::string Current() const { return m_entries.empty() ? std::string() : m_entries[m_index]; }
    std::size_t Size() const { return m_entries.size(); }

private:
    std::vector<std::string> m_entries;
    std::size_t m_index = 0;
};

} // namespace engine
