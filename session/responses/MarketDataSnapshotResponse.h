#pragma once

#include <string>

#include "protocol/fix/MarketDataEnums.h"
#include "session/responses/Response.h"

// The reply to a price-history request (type MarketDataResponse): the bars as payload text, and
// what the snapshot reader needs besides them: the answered instrument and period, and the time
// and volume of the last, still forming minute.
class MarketDataSnapshotResponse : public Response {
public:
    MarketDataSnapshotResponse(ZelResponseType type, const char* requestID);
    ~MarketDataSnapshotResponse() override;

    // OLE date; 0.0 until set.
    double getLastBarTime() const;
    void setLastBarTime(double time);
    int getLastBarVolume() const;
    void setLastBarVolume(int volume);
    // The symbol of the answered request; "" until set. Null stores "".
    const char* getInstrument() const;
    void setInstrument(const char* instrument);
    EPeriod getPeriod() const;
    void setPeriod(EPeriod period);

private:
    double m_lastBarTime = 0.0;
    int m_lastBarVolume = 0;
    std::string m_instrument;
    EPeriod m_period = PeriodTick;
};
