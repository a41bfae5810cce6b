#pragma once

#include <string>

#include "velqor2/Readers.h"

// The outcome of an order-creating command (IZelOrderResponseReader): whether it succeeded, the
// id of the new order and, on failure, the server's reason; internally also whether a dealer
// must handle the order. Filled by the MOX order-response processor before it is handed out,
// then read-only. Counted, starting at 1; texts are owned by the reader and valid while it lives.
class OrderResponseReader final : public TThreadSafeAddRefImpl<IZelOrderResponseReader> {
public:
    OrderResponseReader();
    ~OrderResponseReader() override;

    bool isSuccessful() override;
    const char* getOrderID() override;
    const char* getErrorDescription() override;

    bool isUnderDealerIntervention() const noexcept;

    void setSuccessful(bool successful) noexcept;
    void setUnderDealerIntervention(bool underDealerIntervention) noexcept;
    // Null texts store the empty text.
    void setErrorDescription(const char* description);
    void setOrderID(const char* orderID);

private:
    std::string m_orderID;
    std::string m_errorDescription;
    bool m_underDealerIntervention = false;
    bool m_successful = false;
};
