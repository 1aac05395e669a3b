/*
 * Bridges the callback-based Apply to a blocking call: the completion fulfils a local promise, and
 * waiting on its future returns or rethrows the error.
 */
#include "backend/store/Store.h"

#include <future>

namespace backend {

void Store::Commit(TreeChange change) {
    std::promise<void> finished;
    auto result = finished.get_future();
    Apply(std::move(change), [&finished](std::exception_ptr error) {
        if (error) finished.set_exception(error);
        else finished.set_value();
    });
    result.get();
}

void Store::Write(std::vector<TreeWrite> writes) { Commit(TreeChange::Of("", false, std::move(writes))); }

} // namespace backend
