#include "cppevents/Threading.h"

#include <memory>

#include "platform/cppevents/ProcessData.h"

namespace Cpp::Private {

ProcessData& processData() noexcept {
    // Deliberately never destroyed: lists may be destroyed after this library's own statics.
    static ProcessData* const data = new ProcessData;
    return *data;
}

namespace {

// The record of one thread; its only content is that it exists, counted in the process data.
struct ThreadData {
    ThreadData() noexcept { processData().threadsWithData.fetch_add(1, std::memory_order_relaxed); }
    ~ThreadData() { processData().threadsWithData.fetch_sub(1, std::memory_order_relaxed); }
    ThreadData(const ThreadData&) = delete;
    ThreadData& operator=(const ThreadData&) = delete;
};

thread_local std::unique_ptr<ThreadData> t_threadData;

// Sets the per-process data up when the library is loaded.
[[maybe_unused]] const bool s_loaded = (processData(), true);

}  // namespace

}  // namespace Cpp::Private

namespace Cpp::Threading {

void constructProcessData() {
    Private::processData();
}

bool constructThreadData() {
    if (Private::t_threadData) {
        return false;
    }
    Private::t_threadData = std::make_unique<Private::ThreadData>();
    return true;
}

bool hasThreadData() {
    return Private::t_threadData != nullptr;
}

std::size_t threadDataCount() {
    return Private::processData().threadsWithData.load(std::memory_order_relaxed);
}

}  // namespace Cpp::Threading
