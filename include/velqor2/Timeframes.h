#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

// Bar periods of price-history requests ("t1", "m1", "m5", "m15", "m30", "H1" to "H8", "D1",
// "W1", "M1"; ids are case-significant: "m1" is one minute, "M1" one month). Immutable; may be
// read from any thread.
class VELQOR2_API IZelTimeframe : public IAddRef {
public:
    IZelTimeframe();
    ~IZelTimeframe() override;

    // The time frame's id; text owned by the time frame.
    virtual const char* getID() = 0;
    virtual ZelTimeframeUnit getUnit() = 0;
    // The number of units per bar.
    virtual int getSize() = 0;
};

class VELQOR2_API IZelTimeframeCollection : public IAddRef {
public:
    IZelTimeframeCollection();
    ~IZelTimeframeCollection() override;

    virtual int size() = 0;
    // The time frame at index with a reference added. The caller keeps index below size().
    virtual IZelTimeframe* get(int index) = 0;
    // The time frame whose id equals id exactly, with a reference added, or null.
    virtual IZelTimeframe* get(const char* id) = 0;
};
