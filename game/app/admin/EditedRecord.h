#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A player record being edited, as a tree of rows: a value row per number, text or flag, and a row
// per nested object or list, whose members show below it while it is open. Every edit keeps the
// value's JSON type; an edit that does not fit is refused and kept aside, so the record is never
// written with it.
class EditedRecord {
public:
    enum class RowKind { Value, Object, List };

    struct Row {
        std::string path;   // JSON pointer of the value ("/Episode1/openStory/0/id")
        std::string key;    // "hasCoins", "openStory", "[0]"
        std::string name;   // the readable path, for messages: "Episode1.openStory[0].id"
        int depth = 0;
        RowKind kind = RowKind::Value;
        std::string text;   // a value row's text; a container's size ("3 items", "12 keys")
        bool open = false;
        bool inList = false;  // an element of a list: it can be removed
        bool refused = false; // shows an edit that was refused
    };

    explicit EditedRecord(nlohmann::json record);

    const nlohmann::json& Value() const { return m_record; }
    // The rows in view: the top-level keys, and the members of every open object or list.
    std::vector<Row> Rows() const;

    void SetOpen(const std::string& path, bool open);
    // Sets a value row from its text. A text that does not fit the value's type is refused: the
    // value stays, the row keeps showing the text, and the message (naming the key) is returned.
    std::optional<std::string> Edit(const std::string& path, const std::string& text);
    // Adds a copy of the list's last element (so it has the same shape); false when the list is empty.
    bool AppendCopy(const std::string& listPath);
    void RemoveElement(const std::string& elementPath);

    // The message naming every refused edit still pending; empty when the record may be written.
    std::string Refusals() const;

private:
    void AddRows(const nlohmann::json& value, const nlohmann::json::json_pointer& pointer, const std::string& key,
                 const std::string& name, int depth, bool inList, std::vector<Row>& rows) const;
    // Forgets what was opened or refused at or below a list whose elements moved.
    void ForgetBelow(const std::string& path);
    // The readable path of a value: "Episode1.openStory[0].id".
    std::string NameOf(const nlohmann::json::json_pointer& pointer) const;
    static std::vector<std::string> Split(nlohmann::json::json_pointer pointer);

    nlohmann::json m_record;
    std::set<std::string> m_open;
    struct Refused {
        std::string name;
        std::string text;
        std::string message;
    };
    std::map<std::string, Refused> m_refused;
};
