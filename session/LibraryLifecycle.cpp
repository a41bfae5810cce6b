#include "session/LibraryLifecycle.h"

#include <locale.h>

#include <cstddef>
#include <mutex>

#include "cppevents/Threading.h"
#include "protocol/mox/UpdateInstrumentsParserSpecial.h"
#include "schema/ColumnsFactory.h"
#include "session/SessionCreationHelper.h"
#include "session/requests/OrderRequestHelper.h"
#include "session/responses/PreEventResponseListener.h"
#include "velqor2/Constants.h"
#include "velqor2/Library.h"

// The steps run from the library's module initializer, which may run before the dynamic
// initialisation of other files' namespace-scope objects, and from its terminator, which may run
// after their destruction: the parts a step sets up or tears down keep their state in
// function-local statics or in constant-initialised (or never-destroyed) objects.

namespace {

// One step of the set-up or the tear-down.
using LifecycleStep = void (*)();

void createNumberLocale() {
    if (zel2_locale == nullptr) {
        zel2_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
}

void freeNumberLocale() {
    if (zel2_locale != nullptr) {
        freelocale(zel2_locale);
        zel2_locale = nullptr;
    }
}

// The pre-event listener applies pushed instrument lines with the MOX instrument-update parser.
void installInstrumentApplier() {
    PreEventResponseListener::setInstrumentApplier(&UpdateInstrumentsParserSpecial::apply);
}

// In order. Parts of the library that need process-wide set-up add their step at its place here.
constexpr LifecycleStep kLoadSteps[] = {
    &SessionCreationHelper::initConnectionManager,
    &initOrderRequest,                         // the order-command parameter rules
    &createNumberLocale,                       // zel2_locale
    &Cpp::Threading::constructProcessData,     // the signal/slot kit's per-process data
    &installInstrumentApplier,                 // instrument lines of server updates
};

// In order. Each tear-down clears what it freed, so that nothing is freed twice.
constexpr LifecycleStep kUnloadSteps[] = {
    &SessionCreationHelper::finalizeConnectionManager,
    &ColumnsFactory::destroy,                  // the column-schema registry
    &OrderRequestHelper::destroy,              // the order-command parameter rules
    &freeNumberLocale,                         // zel2_locale
};

// Constant-initialised and trivially destructible, so valid in the initializer and the
// terminator. g_loaded is guarded by g_lifecycleLock.
std::mutex g_lifecycleLock;
bool g_loaded = false;

template <std::size_t N>
void runSteps(const LifecycleStep (&steps)[N]) {
    for (LifecycleStep step : steps) {
        step();
    }
}

__attribute__((constructor)) void loadWithLibrary() { LibraryLifecycle::load(); }

__attribute__((destructor)) void unloadWithLibrary() { LibraryLifecycle::unload(); }

}  // namespace

void LibraryLifecycle::load() {
    std::lock_guard<std::mutex> lock(g_lifecycleLock);
    if (g_loaded) {
        return;
    }
    runSteps(kLoadSteps);
    g_loaded = true;
}

void LibraryLifecycle::unload() {
    std::lock_guard<std::mutex> lock(g_lifecycleLock);
    if (!g_loaded) {
        return;
    }
    runSteps(kUnloadSteps);
    g_loaded = false;
}

extern "C" {

void ZxAtLoad() { LibraryLifecycle::load(); }

void ZxAtUnLoad() { LibraryLifecycle::unload(); }

}  // extern "C"
