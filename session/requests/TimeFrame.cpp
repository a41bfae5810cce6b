/*
 * Builds the fixed list of bar periods and finds a frame in it by position or by id. create fills
 * a collection through addTimeFrame, which takes over the single reference of each new frame. The
 * collection then keeps that reference until its destructor releases it, while the lookup by id
 * adds another one for the caller.
 */
#include "session/requests/TimeFrame.h"

#include <cstring>

#include "session/base/RefPtr.h"

TimeFrame::TimeFrame(const char* id, ZelTimeframeUnit unit, int size)
    : m_size(size), m_unit(unit), m_id(id ? id : "") {}

TimeFrame::~TimeFrame() = default;

const char* TimeFrame::getID() { return m_id.c_str(); }

ZelTimeframeUnit TimeFrame::getUnit() { return m_unit; }

int TimeFrame::getSize() { return m_size; }

TimeFrameCollection::TimeFrameCollection() = default;

TimeFrameCollection::~TimeFrameCollection() {
    for (IZelTimeframe* frame : m_frames) {
        frame->release();
    }
}

int TimeFrameCollection::size() { return static_cast<int>(m_frames.size()); }

IZelTimeframe* TimeFrameCollection::get(int index) { return addRefAt(m_frames, index); }

IZelTimeframe* TimeFrameCollection::get(const char* id) {
    if (id == nullptr) {
        return nullptr;
    }
    for (IZelTimeframe* frame : m_frames) {
        if (std::strcmp(frame->getID(), id) == 0) {
            frame->addRef();
            return frame;
        }
    }
    return nullptr;
}

void TimeFrameCollection::addTimeFrame(IZelTimeframe* frame) {
    if (frame == nullptr) {
        return;
    }
    // Growing the vector can throw. The frame is then not in m_frames, so the destructor would
    // never release it and it has to be let go here.
    try {
        m_frames.push_back(frame);
    } catch (...) {
        frame->release();  // the reference was handed over
        throw;
    }
}

TimeFrameCollection* TimeFrameCollectionFactory::create() {
    struct Standard {
        const char* id;
        ZelTimeframeUnit unit;
        int size;
    };
    static constexpr Standard kStandard[] = {
        {"t1", Tick, 1},   {"m1", Minute, 1}, {"m5", Minute, 5}, {"m15", Minute, 15},
        {"m30", Minute, 30}, {"H1", Hour, 1},   {"H2", Hour, 2},   {"H3", Hour, 3},
        {"H4", Hour, 4},   {"H6", Hour, 6},   {"H8", Hour, 8},   {"D1", Day, 1},
        {"W1", Week, 1},   {"M1", Month, 1},
    };
    // The RefPtr owns the half-filled collection, so an exception while a frame is made frees it
    // with the frames already added; detach then passes the reference to the caller.
    auto collection = RefPtr<TimeFrameCollection>::adopt(new TimeFrameCollection());
    for (const Standard& frame : kStandard) {
        collection->addTimeFrame(new TimeFrame(frame.id, frame.unit, frame.size));
    }
    return collection.detach();
}
