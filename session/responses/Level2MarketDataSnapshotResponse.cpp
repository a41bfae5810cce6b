/*
 * Wraps a pushed snapshot as a response that shares its ownership.
 */
#include "session/responses/Level2MarketDataSnapshotResponse.h"

#include "protocol/fix/Level2MarketDataSnapshot.h"

Level2MarketDataSnapshotResponse::Level2MarketDataSnapshotResponse(CLevel2MarketDataSnapshot* snapshot)
    : Response(PushedTablesUpdate, ""), m_snapshot(RefPtr<CLevel2MarketDataSnapshot>::share(snapshot)) {}

Level2MarketDataSnapshotResponse::~Level2MarketDataSnapshotResponse() = default;

// The temporary copy adds a reference and detach passes it to the caller, so m_snapshot keeps its
// own.
CLevel2MarketDataSnapshot* Level2MarketDataSnapshotResponse::getMDS() { return RefPtr(m_snapshot).detach(); }
