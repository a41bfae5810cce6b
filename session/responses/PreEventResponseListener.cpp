/*
 * Cuts a pushed response down to its instrument lines and hands them to one process-wide callback.
 * The push handler makes its cheap tests first (callback installed, response class, tagged line),
 * then copies the table manager reference and the marker under m_lock and calls out with the lock
 * free. The setters replace those values under the same lock. Completed and failed requests are
 * ignored here.
 */
#include "session/responses/PreEventResponseListener.h"

#include <atomic>
#include <cstring>

#include "session/responses/Response.h"
#include "tables/InstrumentsTable.h"
#include "tables/TablesManager.h"

namespace {

// The marker of a field that keeps its value, until the server's properties name another.
constexpr const char* kDefaultMarker = "!=";
// The semicolon belongs to the tag, so a longer tag that merely begins with the same letters does
// not match.
constexpr const char* kInstrumentTag = "INSTRMT;";

std::atomic<PreEventResponseListener::InstrumentApplier> g_applier{nullptr};

}  // namespace

PreEventResponseListener::PreEventResponseListener() : m_marker(kDefaultMarker) {}

PreEventResponseListener::~PreEventResponseListener() = default;

void PreEventResponseListener::onRequestCompleted(const char*, IZelResponse*) {}

void PreEventResponseListener::onRequestFailed(const char*, const char*) {}

void PreEventResponseListener::onTablesUpdates(IZelResponse* data) {
    const InstrumentApplier applier = g_applier.load(std::memory_order_acquire);
    const auto* response = dynamic_cast<const Response*>(data);
    if (applier == nullptr || response == nullptr) {
        return;
    }
    // The pointer leads into the response's own text, so it is usable only while data lives.
    const char* lines = findInstrumentLines(response->getResponse());
    if (lines == nullptr) {
        return;
    }
    // Local copies keep the manager alive and the marker's characters in place during the applier
    // call, even if a setter replaces both meanwhile.
    RefPtr<TablesManager> tables;
    std::string marker;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        tables = m_tablesManager;
        marker = m_marker;
    }
    if (!tables) {
        return;
    }
    const auto instruments = RefPtr<InstrumentsTable>::adopt(tables->getInstruments());
    if (instruments) {
        applier(instruments.get(), lines, marker.c_str());
    }
}

void PreEventResponseListener::setTablesManager(TablesManager* manager) {
    auto held = RefPtr<TablesManager>::share(manager);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::swap(held, m_tablesManager);
    }
    // The manager let go is released here, outside the lock.
}

void PreEventResponseListener::setNothingFieldValue(const char* marker) {
    // The copy is made before locking, so a failed allocation leaves the old marker in place. The
    // lock is declared later and so ends first, which frees the old text outside it.
    std::string copy(marker != nullptr ? marker : kDefaultMarker);
    std::lock_guard<std::mutex> lock(m_lock);
    m_marker.swap(copy);
}

void PreEventResponseListener::setInstrumentApplier(InstrumentApplier applier) {
    g_applier.store(applier, std::memory_order_release);
}

const char* PreEventResponseListener::findInstrumentLines(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t tagLength = std::strlen(kInstrumentTag);
    // Only line starts are compared. In "A;1\nINSTRMT;2" the first comparison fails, the newline
    // is found at offset 3, and the second comparison matches at offset 4.
    for (const char* line = text; *line != '\0';) {
        if (std::strncmp(line, kInstrumentTag, tagLength) == 0) {
            return line;
        }
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) {
            return nullptr;
        }
        line = end + 1;
    }
    return nullptr;
}
