#pragma once

#include "session/base/RefPtr.h"
#include "session/responses/Response.h"

class CLevel2MarketDataSnapshot;

// A pushed level-2 market-data snapshot as a response: type PushedTablesUpdate, no request id,
// no payload text; the snapshot itself, on which the response holds one reference for its
// lifetime.
class Level2MarketDataSnapshotResponse : public Response {
public:
    // Adds a reference to snapshot.
    explicit Level2MarketDataSnapshotResponse(CLevel2MarketDataSnapshot* snapshot);
    // Releases that reference only.
    ~Level2MarketDataSnapshotResponse() override;

    // The snapshot with one more reference, which the caller releases.
    CLevel2MarketDataSnapshot* getMDS();

private:
    RefPtr<CLevel2MarketDataSnapshot> m_snapshot;
};
