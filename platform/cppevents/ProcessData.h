#pragma once

// The kit's per-process data, shared by the connection lists and the threading entry points.

#include <atomic>
#include <cstddef>
#include <mutex>

namespace Cpp::Private {

struct ProcessData {
    std::mutex lock;                              // the kit's lock
    std::atomic<std::size_t> threadsWithData{0};  // live threads with per-thread data
};

// Created on first use (at the latest when the library is loaded) and never destroyed.
ProcessData& processData() noexcept;

}  // namespace Cpp::Private
