#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Export.h"

// Converts times (OLE automation dates) between UTC, the machine's local zone, the US Eastern
// zone and the trading server's zone, with their daylight-saving rules. The session's converter
// (IZelSession::getTimeConverter) knows the server's zone from login on.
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

    // time, read as a time of zone from, as a time of zone to.
    virtual double convert(double time, TimeZone from, TimeZone to) = 0;
};
