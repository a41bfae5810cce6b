#pragma once

// What the table manager needs to know of a server update beside its rows: whether it came from
// the price-feed session, whose server may change prices only (see TablesUpdatesApplier). The
// session's responses implement it; a response that does not counts as the trade session's.
//
// Set while the response is built, read-only afterwards: any thread may ask.
class IUpdateOrigin {
public:
    virtual bool isFromPriceFeed() const noexcept = 0;

protected:
    ~IUpdateOrigin() = default;
};
