#pragma once

#include <memory>
#include <string>

namespace engine {

class AssetCatalog;
class CatalogLoadOperation;

// An asynchronous request to the asset catalogue. The catalogue moves it on once a frame (before
// Update), so a task awaits it with `co_await WaitDone(op)`. It ends either way exactly once: then
// Succeeded or Failed tells which, and Error says what went wrong in words a log reader can act on.
class AssetOperation {
public:
    virtual ~AssetOperation() = default;

    bool IsDone() const { return m_done; }
    bool Succeeded() const { return m_done && m_error.empty(); }
    bool Failed() const { return m_done && !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // 0..1; 1 once it has succeeded.
    float Progress() const { return m_progress; }

protected:
    friend class AssetCatalog;
    // One step; called every frame until the operation is done.
    virtual void Advance(AssetCatalog& catalog) = 0;
    void Succeed();
    void Fail(std::string error);
    void SetProgress(float progress) { m_progress = progress; }

private:
    bool m_done = false;
    float m_progress = 0;
    std::string m_error;
    std::shared_ptr<CatalogLoadOperation> m_awaitedLoad;  // the catalogue load this operation waits for
};

} // namespace engine
