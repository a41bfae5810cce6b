#pragma once

#include "session/base/RefPtr.h"
#include "session/responses/ParserSinks.h"
#include "velqor2/Readers.h"
#include "velqor2/Rows.h"

// The reply to a last-order-update request (IZelLastOrderUpdateResponseReader): one order row
// with the kind of its last change. Filled by the last-order-update parser (through
// ILastOrderUpdateSink) before it is handed out, then read-only. Counted, starting at 1; holds
// one reference on its row, and getOrder adds one for the caller.
class LastOrderUpdateResponseReader final : public TThreadSafeAddRefImpl<IZelLastOrderUpdateResponseReader>,
                                            public velqor2::mox::ILastOrderUpdateSink {
public:
    LastOrderUpdateResponseReader();
    ~LastOrderUpdateResponseReader() override;

    // -1 when the reply held no order line.
    ZelTableUpdateType getUpdateType() override;
    // Null when the reply held no order line.
    IZelOrderRow* getOrder() override;

    // Takes over the caller's reference on row; a row held before is let go.
    void add(IZelOrderRow* row) override;
    void setUpdateType(ZelTableUpdateType type) override;

private:
    RefPtr<IZelOrderRow> m_order;
    ZelTableUpdateType m_updateType = static_cast<ZelTableUpdateType>(-1);
};
