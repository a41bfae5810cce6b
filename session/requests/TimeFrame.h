#pragma once

#include <string>
#include <vector>

#include "velqor2/Timeframes.h"

// One bar period of price history: its id, unit and number of units per bar. Immutable after
// construction; any thread may read it.
class TimeFrame : public TThreadSafeAddRefImpl<IZelTimeframe> {
public:
    // Copies id (null as the empty text).
    TimeFrame(const char* id, ZelTimeframeUnit unit, int size);
    ~TimeFrame() override;

    const char* getID() override;
    ZelTimeframeUnit getUnit() override;
    int getSize() override;

private:
    int m_size;
    ZelTimeframeUnit m_unit;
    std::string m_id;
};

// An ordered list of time frames, holding one reference on each. Filled when it is made and only
// read afterwards, from any thread.
class TimeFrameCollection : public TThreadSafeAddRefImpl<IZelTimeframeCollection> {
public:
    TimeFrameCollection();
    // Releases every frame (a frame still held elsewhere lives on).
    ~TimeFrameCollection() override;

    int size() override;
    // Null outside 0 to size() - 1.
    IZelTimeframe* get(int index) override;
    // The first frame whose id equals id exactly (case matters: "m1" is a minute, "M1" a
    // month); null for none and for a null id.
    IZelTimeframe* get(const char* id) override;

    // Appends frame and takes over the caller's reference; a null frame is ignored.
    void addTimeFrame(IZelTimeframe* frame);

private:
    std::vector<IZelTimeframe*> m_frames;
};

// The standard frames of price history, in this order: "t1"; "m1", "m5", "m15", "m30"; "H1",
// "H2", "H3", "H4", "H6", "H8"; "D1"; "W1"; "M1".
class TimeFrameCollectionFactory {
public:
    TimeFrameCollectionFactory() = delete;

    // A new collection (one reference, the caller's) of the 14 standard frames.
    static TimeFrameCollection* create();
};
