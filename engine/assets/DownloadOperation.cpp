/*
 * Moves files from a queue through a limited set of running requests into the cache. Each Advance
 * first resolves the keys if that is still to do, then settles the finished transfers, and only
 * then starts new ones, so freed places are refilled in the same call. The first problem is
 * remembered in m_problem and stops the queue, but the operation fails only when the last transfer
 * has ended.
 */
#include "engine/assets/DownloadOperation.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/Sha256.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <set>

namespace engine {

// Files given directly count as resolved: they are queued as they stand, without a look at the
// cache or for duplicates.
DownloadOperation::DownloadOperation(std::vector<std::pair<std::string, CatalogFile>> files) : m_resolved(true) {
    for (auto& entry : files) {
        m_totalBytes += entry.second.size;
        m_queue.push_back(std::move(entry));
    }
}

bool DownloadOperation::ResolveKeys(AssetCatalog& catalog) {
    if (m_resolved) return true;
    if (!catalog.AwaitDocument(*this)) return false;
    const auto document = catalog.Document();
    std::set<std::string> queued;
    for (const auto& key : m_keys) {
        auto found = document->keys.find(key);
        if (found == document->keys.end()) {
            Fail("the catalogue has no key '" + key + "'");
            return false;
        }
        for (const auto& path : found->second.files) {
            const CatalogFile& file = document->files.at(path);
            // The path is recorded before the cache is asked, so a file shared by two keys is
            // queued and counted once.
            if (!queued.insert(path).second || catalog.Cache().Has(file)) continue;
            m_queue.emplace_back(path, file);
            m_totalBytes += file.size;
        }
    }
    m_resolved = true;
    return true;
}

void DownloadOperation::Advance(AssetCatalog& catalog) {
    if (!ResolveKeys(catalog)) return;
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        if (!it->request->IsDone()) {
            ++it;
            continue;
        }
        if (auto problem = Finish(catalog, *it); !problem.empty() && m_problem.empty()) m_problem = problem;
        // erase() returns the element after the removed one, so only the branch for unfinished
        // transfers steps on.
        it = m_transfers.erase(it);
    }
    // After a problem nothing new starts, but what is already on its way is still kept.
    if (!m_problem.empty()) {
        if (m_transfers.empty()) Fail(m_problem);
        return;
    }
    // A setting of 0 or less would start nothing while the queue is not empty, and the operation
    // would never end; at least one transfer is allowed.
    const int parallel = std::max(1, catalog.GetSettings().parallelDownloads);
    while (!m_queue.empty() && static_cast<int>(m_transfers.size()) < parallel) {
        auto [path, file] = std::move(m_queue.front());
        m_queue.pop_front();
        std::string url = catalog.ResolveLocation(file.location);
        m_transfers.push_back({path, file, catalog.Http().Get(url, catalog.RequestOptions())});
    }
    // Also reached at once when every file was cached and nothing was queued.
    if (m_queue.empty() && m_transfers.empty()) return Succeed();
    UpdateProgress();
}

std::string DownloadOperation::Finish(AssetCatalog& catalog, const Transfer& transfer) {
    const HttpRequest& request = *transfer.request;
    const std::string what = "'" + transfer.path + "' (" + request.Url() + ")";
    if (request.IsTransportError()) return "the download of " + what + " failed: " + request.ErrorText();
    if (!request.Succeeded()) return "the download of " + what + " failed: HTTP " + std::to_string(request.StatusCode());
    const std::string& bytes = request.Text();
    const auto size = static_cast<std::int64_t>(bytes.size());
    // With 1000 bytes expected, 600 are reported here as truncated, while 1200 go on to the next
    // check and count as damaged.
    if (size < transfer.file.size)
        return "the download of " + what + " is truncated: " + std::to_string(size) + " of " +
               std::to_string(transfer.file.size) + " bytes; it was not kept";
    if (size != transfer.file.size || Sha256Hex(bytes) != transfer.file.sha256)
        return "the download of " + what + " is damaged: it does not match the catalogue's SHA-256; it was not kept";
    std::string error;
    if (!catalog.Cache().Store(transfer.file, bytes, error)) return "cannot keep " + what + ": " + error;
    // Counted only after the store succeeded. Advance erases the transfer before UpdateProgress
    // runs, so its bytes are not counted twice.
    m_doneBytes += size;
    ++m_doneFiles;
    return {};
}

void DownloadOperation::UpdateProgress() {
    if (m_totalBytes <= 0) return;
    double bytes = static_cast<double>(m_doneBytes);
    // With 1000 bytes in total, 400 done and a 200-byte transfer at one half, this gives (400 +
    // 100) / 1000 = 0.5.
    for (const auto& transfer : m_transfers) bytes += transfer.request->Progress() * static_cast<double>(transfer.file.size);
    SetProgress(static_cast<float>(std::min(1.0, bytes / static_cast<double>(m_totalBytes))));
}

} // namespace engine
