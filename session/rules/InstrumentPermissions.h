#pragma once

#include <map>
#include <mutex>

#include "session/base/RefPtr.h"
#include "tables/PermissionSet.h"
#include "velqor2/AddRef.h"

class InstrumentsTable;

// The permission checker's cache of instrument permission sets by offer number. A set found is
// cached; a miss is not, so a later call asks the instruments table again. The sets belong to the
// instruments table, which this cache keeps alive with a reference.
//
// Threads: any thread; the cache is guarded by a lock; the sets' codes are read-only and their
// market status is set atomically by the instruments table.
class InstrumentPermissions final : public CThreadSafeAddRefImpl {
public:
    // Takes over one reference to instruments (null gives a cache that finds nothing).
    explicit InstrumentPermissions(InstrumentsTable* instruments);
    ~InstrumentPermissions() override;

    // The set of offer (the offer id written in decimal): cached, or the instruments table's,
    // built on first use there; null when the table knows no such offer.
    const IPermissionSet* getPermissions(int offer);
    // The set's status of code; NotSet when offer has no set.
    IPermissionSet::FXPermissionStatus getPermissionStatus(int offer, int code);

    // Puts a set (not owned) into the cache, or takes one out.
    void registerPermissions(int offer, const IPermissionSet* set);
    void unregisterPermissions(int offer);

private:
    std::mutex m_lock;
    std::map<int, const IPermissionSet*> m_sets;
    const RefPtr<InstrumentsTable> m_instruments;
};
