/*
 * Flattens the record into rows on demand and applies edits straight to the JSON. Open containers
 * and refused edits are kept beside the record, keyed by JSON pointer text, so the Row paths
 * handed out by Rows are what the editing methods expect back. Since rows are built afresh, a
 * caller must ask for them again after a change. Removing a list element shifts the indexes in
 * those paths, so the state stored below that list is dropped with it.
 */
#include "game/app/admin/EditedRecord.h"

#include "game/app/admin/RecordValueText.h"

using Pointer = nlohmann::json::json_pointer;

namespace {

bool IsAtOrBelow(const std::string& path, const std::string& ancestor) {
    // The slash check keeps siblings apart: "/list/10" starts with "/list/1" but is not below it.
    return path == ancestor || (path.starts_with(ancestor) && path[ancestor.size()] == '/');
}

std::string SizeText(const nlohmann::json& value) {
    std::size_t n = value.size();
    if (value.is_array()) return std::to_string(n) + (n == 1 ? " item" : " items");
    return std::to_string(n) + (n == 1 ? " key" : " keys");
}

} // namespace

EditedRecord::EditedRecord(nlohmann::json record) : m_record(std::move(record)) {}

std::vector<EditedRecord::Row> EditedRecord::Rows() const {
    std::vector<Row> rows;
    if (!m_record.is_object()) return rows;
    // Building the pointer with / escapes the key, so a key holding a slash still makes a single
    // path step.
    for (const auto& [key, value] : m_record.items()) AddRows(value, Pointer() / key, key, key, 0, false, rows);
    return rows;
}

void EditedRecord::AddRows(const nlohmann::json& value, const Pointer& pointer, const std::string& key,
                           const std::string& name, int depth, bool inList, std::vector<Row>& rows) const {
    Row row;
    row.path = pointer.to_string();
    row.key = key;
    row.name = name;
    row.depth = depth;
    row.inList = inList;
    row.kind = value.is_object() ? RowKind::Object : value.is_array() ? RowKind::List : RowKind::Value;
    if (row.kind == RowKind::Value) {
        auto refused = m_refused.find(row.path);
        row.refused = refused != m_refused.end();
        // A refused row shows what was typed, while the record still holds the old value.
        row.text = row.refused ? refused->second.text : RecordValueText::Show(value);
        rows.push_back(std::move(row));
        return;
    }
    row.text = SizeText(value);
    row.open = m_open.contains(row.path);
    // Copied rather than moved, because row.open is read right after.
    rows.push_back(row);
    if (!row.open) return;
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string index = "[" + std::to_string(i) + "]";
            AddRows(value[i], pointer / i, index, name + index, depth + 1, true, rows);
        }
        return;
    }
    for (const auto& [member, child] : value.items()) AddRows(child, pointer / member, member, name + "." + member, depth + 1, false, rows);
}

void EditedRecord::SetOpen(const std::string& path, bool open) {
    if (open) {
        m_open.insert(path);
    } else {
        // Only this path is closed. Containers opened inside it stay in the set, so they show open
        // again when it is reopened.
        m_open.erase(path);
    }
}

std::optional<std::string> EditedRecord::Edit(const std::string& path, const std::string& text) {
    Pointer pointer(path);
    // Checked before the access below, since operator[] on a mutable record would add a missing
    // key as null.
    if (!m_record.contains(pointer)) return "No such key: " + path;
    nlohmann::json& value = m_record[pointer];
    if (value.is_object() || value.is_array()) return "Open " + path + " to edit its members";
    std::string name = NameOf(pointer);
    auto read = RecordValueText::Read(value, text);
    if (!read) {
        std::string message = name + " needs " + RecordValueText::Expected(value);
        // Keyed by path, so a new refusal of the same value replaces the earlier one.
        m_refused[path] = {name, text, message};
        return message;
    }
    // A text that fits clears the earlier refusal, which would otherwise keep showing and stay
    // listed in Refusals.
    m_refused.erase(path);
    value = std::move(*read);
    return std::nullopt;
}

bool EditedRecord::AppendCopy(const std::string& listPath) {
    Pointer pointer(listPath);
    if (!m_record.contains(pointer)) return false;
    nlohmann::json& list = m_record[pointer];
    if (!list.is_array() || list.empty()) return false;
    // Appending moves no existing index, so opened and refused paths stay valid, unlike in
    // RemoveElement.
    list.push_back(list.back());
    return true;
}

void EditedRecord::RemoveElement(const std::string& elementPath) {
    Pointer pointer(elementPath);
    Pointer listPointer = pointer.parent_pointer();
    // The root has no parent list, and a member of an object is left alone: only list elements can
    // be removed.
    if (pointer.empty() || !m_record.contains(pointer) || !m_record[listPointer].is_array()) return;
    nlohmann::json& list = m_record[listPointer];
    list.erase(static_cast<std::size_t>(std::stoul(pointer.back())));
    // The elements after it moved up: what was opened or refused there no longer belongs to them.
    ForgetBelow(listPointer.to_string());
}

void EditedRecord::ForgetBelow(const std::string& path) {
    // The list's own entry is spared, so it stays open. Entries of elements before the removed one
    // go as well.
    std::erase_if(m_refused, [&](const auto& entry) { return IsAtOrBelow(entry.first, path) && entry.first != path; });
    std::erase_if(m_open, [&](const std::string& open) { return IsAtOrBelow(open, path) && open != path; });
}

std::string EditedRecord::NameOf(const Pointer& pointer) const {
    std::string name;
    Pointer at;
    for (const std::string& token : Split(pointer)) {
        // `at` is the container holding this token. Its type decides the form: token "0" gives
        // "[0]" in a list but ".0" in an object.
        bool inList = m_record.contains(at) && m_record[at].is_array();
        name += inList ? "[" + token + "]" : (name.empty() ? "" : ".") + token;
        at /= token;
    }
    return name;
}

std::vector<std::string> EditedRecord::Split(Pointer pointer) {
    std::vector<std::string> tokens;
    while (!pointer.empty()) {
        // Tokens come off the end of the pointer, so inserting at the front restores their order
        // from the root.
        tokens.insert(tokens.begin(), pointer.back());
        pointer.pop_back();
    }
    return tokens;
}

std::string EditedRecord::Refusals() const {
    if (m_refused.empty()) return {};
    std::string names;
    for (const auto& [path, refused] : m_refused) names += (names.empty() ? "" : ", ") + refused.name;
    // A single refusal gives its full message with the expected type; several give only their
    // names, in path order.
    if (m_refused.size() == 1) return "Not written: " + m_refused.begin()->second.message;
    return "Not written: " + names + " need fixing";
}
