#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::novel {

// The named parameters of a game command, as its Parameters() lists them. Filled from the line
// `@CommandDragWait start=[10,20] end=[300,20]` before the command runs.
class ParameterList {
public:
    enum class Type { Int, Float, String, Bool, IntList };

    struct Entry {
        std::string name;
        Type type;
        void* target;
        bool required;
    };

    void Add(std::string name, int& value) { Push(std::move(name), Type::Int, &value, false); }
    void Add(std::string name, float& value) { Push(std::move(name), Type::Float, &value, false); }
    void Add(std::string name, std::string& value) { Push(std::move(name), Type::String, &value, false); }
    void Add(std::string name, bool& value) { Push(std::move(name), Type::Bool, &value, false); }
    void Add(std::string name, std::vector<int>& value) { Push(std::move(name), Type::IntList, &value, false); }
    // A parameter the line must give.
    template <typename T>
    void Required(std::string name, T& value) {
        Add(std::move(name), value);
        m_entries.back().required = true;
    }

    const std::vector<Entry>& Entries() const { return m_entries; }
    const Entry* Find(std::string_view name) const;
    static const char* TypeName(Type type);

private:
    void Push(std::string name, Type type, void* target, bool required) {
        m_entries.push_back({std::move(name), type, target, required});
    }
    std::vector<Entry> m_entries;
};

} // namespace engine::novel
