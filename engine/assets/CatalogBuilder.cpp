/*
 * Turns a content folder into a catalogue document and, for Build, into the folder a server
 * delivers. Describer reads the keys file, follows each key to its main file and the templates
 * named there, and fills the document while keeping the bytes of each listed file. Problems are
 * collected in the result instead of thrown, so one run can report many. Build writes only after a
 * description without errors, in a fixed order: content files, catalogue, hash, then removal of
 * stale files.
 */
#include "engine/assets/CatalogBuilder.h"

#include "engine/assets/Sha256.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Json.h"
#include "engine/platform/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace engine {

namespace {

// Locations are built from content paths as they are, so those stay plain: relative, no empty, hidden
// or climbing segments (the server refuses those), and only characters that need no escaping.
bool IsPlainPath(const std::string& path) {
    // The loop runs while start <= size so that a trailing slash is seen as an empty last segment.
    // For "a/" the first segment ends at 1, start becomes 2, which equals the size, and the empty
    // segment is refused. An empty path fails the same way.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view segment(path.data() + start, end - start);
        if (segment.empty() || segment[0] == '.') return false;
        for (char c : segment)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
                return false;
        start = end + 1;
    }
    return true;
}

// Walks the whole tree and keeps duplicates, which AddFile drops later. A "template" member that
// is not a string is searched like any other value.
void CollectTemplateNames(const nlohmann::json& node, std::vector<std::string>& names) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "template" && it->is_string()) names.push_back(it->get<std::string>());
            else CollectTemplateNames(*it, names);
        }
    } else if (node.is_array()) {
        for (const auto& item : node) CollectTemplateNames(item, names);
    }
}

// Holds a reference to the result, so the result must outlive it. The document's files and m_bytes
// are filled together and have the same paths.
class Describer {
public:
    Describer(std::filesystem::path content, CatalogBuilder::Result& result) : m_content(std::move(content)), m_result(result) {}

    void Run() {
        nlohmann::json keys;
        // ReadJson has already recorded the reason.
        if (!ReadJson(CatalogBuilder::kKeysFile, keys)) return;
        if (!keys.is_object()) return Error(CatalogBuilder::kKeysFile, "must be an object with \"keys\" and \"folders\"");
        if (auto it = keys.find("keys"); it != keys.end()) {
            if (!it->is_object()) return Error(CatalogBuilder::kKeysFile, "\"keys\" must be an object of key: {type: path}");
            // A bad key records its error and the loop goes on. Listed keys come before folder
            // rules, so when both give the same name the folder's key is the one refused.
            for (auto key = it->begin(); key != it->end(); ++key) AddKey(key.key(), *key);
        }
        if (auto it = keys.find("folders"); it != keys.end()) {
            if (!it->is_array()) return Error(CatalogBuilder::kKeysFile, "\"folders\" must be a list");
            for (const auto& rule : *it) AddFolder(rule);
        }
    }

    const std::map<std::string, std::string>& Bytes() const { return m_bytes; }

private:
    void Error(const std::string& where, const std::string& problem) { m_result.errors.push_back(where + ": " + problem); }

    bool ReadJson(const std::string& relative, nlohmann::json& out) {
        std::string text;
        if (!Read(relative, text)) return false;
        // With exceptions turned off, malformed text gives a discarded value, which is tested
        // next.
        out = nlohmann::json::parse(text, nullptr, false);
        if (out.is_discarded()) {
            Error(relative, "is not valid JSON");
            return false;
        }
        return true;
    }

    bool Read(const std::string& relative, std::string& out) {
        // Reusing the bytes keeps size, hash and written content in agreement even if the file
        // changes on disk during the run.
        if (auto known = m_bytes.find(relative); known != m_bytes.end()) {
            out = known->second;
            return true;
        }
        auto path = ContentFolder::ResolveIn(m_content, relative);
        std::ifstream in(path ? *path : std::filesystem::path(), std::ios::binary);
        if (!path || !in) {
            Error(relative, "cannot be read");
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        out = text.str();
        return true;
    }

    // Adds a file (and, for JSON files, the templates it names) to the catalogue and to `files`.
    void AddFile(const std::string& relative, const std::string& neededBy, std::vector<std::string>& files) {
        if (std::find(files.begin(), files.end(), relative) != files.end()) return;
        if (!IsPlainPath(relative)) {
            return Error(neededBy, "'" + relative + "' must be a path inside the content of letters, digits, '.', '_' and '-' (not starting with '.')");
        }
        std::string bytes;
        if (!Read(relative, bytes)) return;
        // Listed before its templates are followed, which ends cycles: if A names B and B names A,
        // the second visit to A returns at the check for listed files.
        files.push_back(relative);
        // A file shared by several keys is hashed once, but its templates are still followed for
        // each key, because `files` belongs to the key.
        if (!m_result.document.files.contains(relative)) {
            CatalogFile file;
            file.location = "baseUrl/files/" + relative;
            file.size = static_cast<std::int64_t>(bytes.size());
            file.sha256 = Sha256Hex(bytes);
            m_result.document.files[relative] = file;
            m_bytes[relative] = bytes;
        }
        // Only JSON in these two folders is searched for templates; JSON elsewhere is delivered as
        // a plain file.
        if (!relative.ends_with(".json") || (!relative.starts_with("scenes/") && !relative.starts_with("templates/"))) return;
        nlohmann::json node = nlohmann::json::parse(bytes, nullptr, false);
        if (node.is_discarded()) return Error(relative, "is not valid JSON");
        std::vector<std::string> names;
        CollectTemplateNames(node, names);
        for (const auto& name : names) AddFile("templates/" + name + ".json", relative, files);
    }

    void AddKey(const std::string& key, const nlohmann::json& entry) {
        const std::string where = std::string(CatalogBuilder::kKeysFile) + " key '" + key + "'";
        if (m_result.document.keys.contains(key)) return Error(where, "is listed twice");
        // The size test comes before begin() is read, so an empty object never reaches the
        // dereference.
        if (!entry.is_object() || entry.size() != 1 || !entry.begin()->is_string())
            return Error(where, "must be {\"scene\": file}, {\"template\": name} or {\"file\": path}");
        const std::string type = entry.begin().key();
        const std::string value = entry.begin()->get<std::string>();
        std::string main;
        if (type == "scene") main = "scenes/" + value;
        else if (type == "template") main = "templates/" + value + ".json";
        else if (type == "file") main = value;
        else return Error(where, "has the unknown type '" + type + "'");
        CatalogKey catalogKey;
        catalogKey.type = type;
        catalogKey.main = main;
        // Comparing error counts catches a failure at any depth of the templates, so a key is
        // added only when everything it needs was read.
        const auto errorsBefore = m_result.errors.size();
        AddFile(main, where, catalogKey.files);
        if (m_result.errors.size() == errorsBefore) m_result.document.keys[key] = std::move(catalogKey);
    }

    void AddFolder(const nlohmann::json& rule) {
        const std::string where = std::string(CatalogBuilder::kKeysFile) + " folder rule";
        // value() throws on anything but an object, hence the order. A missing member becomes null
        // and fails is_string just like one of the wrong type.
        if (!rule.is_object() || !rule.value("prefix", nlohmann::json()).is_string() ||
            !rule.value("folder", nlohmann::json()).is_string() || !rule.value("extension", nlohmann::json()).is_string())
            return Error(where, "must be {\"prefix\": ..., \"folder\": ..., \"extension\": ...}");
        const std::string prefix = rule["prefix"], folder = rule["folder"], extension = rule["extension"];
        auto path = ContentFolder::ResolveIn(m_content, folder);
        if (!path) return Error(where, "'" + folder + "' is not a folder inside the content");
        std::error_code error;
        if (!std::filesystem::is_directory(*path, error)) return;  // nothing of that kind yet
        std::vector<std::filesystem::path> found;
        for (const auto& item : std::filesystem::directory_iterator(*path, error))
            if (item.is_regular_file() && item.path().extension() == extension) found.push_back(item.path());
        // Directory order is unspecified; sorting makes keys and errors come in the same order on
        // each run.
        std::sort(found.begin(), found.end());
        // With prefix "Novel/Scripts/" and folder "novel", the file intro.txt becomes the key
        // "Novel/Scripts/intro" for "novel/intro.txt".
        for (const auto& file : found)
            AddKey(prefix + file.stem().string(), {{"file", folder + "/" + file.filename().string()}});
    }

    std::filesystem::path m_content;
    CatalogBuilder::Result& m_result;
    std::map<std::string, std::string> m_bytes;
};

// The size is compared first, so a file is hashed only when its size matches. A missing target
// sets the error and counts as different.
bool SameFile(const std::filesystem::path& path, const CatalogFile& file) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return !error && static_cast<std::int64_t>(size) == file.size && Sha256HexOfFile(path) == file.sha256;
}

bool Write(const std::filesystem::path& target, const std::string& bytes, CatalogBuilder::Result& result) {
    std::string error;
    // The temporary file lies beside its target, for example catalog.json.part.
    auto temporary = target;
    temporary += ".part";
    if (WriteFileAtomically(target, bytes, temporary, error)) return true;
    result.errors.push_back(error);
    return false;
}

} // namespace

CatalogBuilder::Result CatalogBuilder::Describe(const std::filesystem::path& contentFolder) {
    Result result;
    Describer(contentFolder, result).Run();
    return result;
}

CatalogBuilder::Result CatalogBuilder::Build(const std::filesystem::path& contentFolder, const std::filesystem::path& outFolder) {
    Result result;
    Describer describer(contentFolder, result);
    describer.Run();
    if (!result.Ok()) return result;

    const auto filesFolder = outFolder / "files";
    for (const auto& [path, bytes] : describer.Bytes()) {
        const auto target = filesFolder / path;
        if (SameFile(target, result.document.files.at(path))) continue;
        if (!Write(target, bytes, result)) return result;
        ++result.filesWritten;
    }
    // The hash covers this exact string, final newline included, so the text written and the text
    // hashed must stay the same variable.
    const std::string text = Json::Write(result.document).dump(1) + "\n";
    // The catalogue goes before its hash, so a new hash is not published ahead of the text it
    // describes. If either write fails, the old files are kept.
    if (!Write(outFolder / CatalogDocument::kFileName, text, result) ||
        !Write(outFolder / CatalogDocument::kHashFileName, Sha256Hex(text), result))
        return result;

    // Only now: until the new catalogue is in place, clients may still ask for the old files.
    std::vector<std::filesystem::path> stale;
    std::error_code error;
    // Stale paths are only collected here, because deleting entries during the walk could disturb
    // the iterator. A missing folder sets the error and skips the loop.
    for (auto it = std::filesystem::recursive_directory_iterator(filesFolder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) continue;
        // The generic form uses forward slashes on every platform, as the document's paths do.
        auto relative = std::filesystem::relative(it->path(), filesFolder).generic_string();
        if (!result.document.files.contains(relative)) stale.push_back(it->path());
    }
    // A file that cannot be removed does not fail the build; the next build finds it again.
    for (const auto& path : stale) std::filesystem::remove(path, error);
    return result;
}

} // namespace engine
