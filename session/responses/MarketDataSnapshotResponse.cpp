/*
 * Adds to the base response the last bar's time and volume, the instrument and the period. The
 * four values are independent of each other and of the payload; setting one changes no other.
 */
#include "session/responses/MarketDataSnapshotResponse.h"

MarketDataSnapshotResponse::MarketDataSnapshotResponse(ZelResponseType type, const char* requestID)
    : Response(type, requestID) {}

MarketDataSnapshotResponse::~MarketDataSnapshotResponse() = default;

double MarketDataSnapshotResponse::getLastBarTime() const { return m_lastBarTime; }
void MarketDataSnapshotResponse::setLastBarTime(double time) { m_lastBarTime = time; }
int MarketDataSnapshotResponse::getLastBarVolume() const { return m_lastBarVolume; }
void MarketDataSnapshotResponse::setLastBarVolume(int volume) { m_lastBarVolume = volume; }
const char* MarketDataSnapshotResponse::getInstrument() const { return m_instrument.c_str(); }
// The text is copied, so the caller's buffer may go away. Pointers taken earlier from
// getInstrument must not be used after this call.
void MarketDataSnapshotResponse::setInstrument(const char* instrument) { m_instrument = instrument ? instrument : ""; }
EPeriod MarketDataSnapshotResponse::getPeriod() const { return m_period; }
void MarketDataSnapshotResponse::setPeriod(EPeriod period) { m_period = period; }
