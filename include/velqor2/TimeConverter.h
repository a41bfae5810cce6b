#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Export.h"

// Converts times (OLE automation dates) between UTC, the machine's local zone, the US Eastern
// zone and the trading server's zone, with their daylight-saving rules. The session's converter
// (IZelSession::getTimeConverter) knows the server's zone from login on; before that, and for a
// server that keeps its time in UTC, the server zone is UTC. The local and US Eastern rules are
// those in force when the session was created.
//
// Threads: convert may be called on any thread, also while a login sets the server zone.
class VELQOR2_API IZelTimeConverter : public IAddRef {
public:
    enum TimeZone : int {
        UTC = 0,
        Local = 1,
        EST = 2,
        Server = 3
    };

    IZelTimeConverter();
    ~IZelTimeConverter() override;

    // time, read as a time of zone from, as a time of zone to, to the whole second (milliseconds
    // are dropped). time itself when from equals to, or when either is not a TimeZone value.
    virtual double convert(double time, TimeZone from, TimeZone to) = 0;
};
