/*
 * Holds the result of an order request: two flags, an order id and an error text. Each is set on
 * its own and none is derived from another, so whoever fills the reader has to keep them
 * consistent.
 */
#include "session/responses/OrderResponseReader.h"

OrderResponseReader::OrderResponseReader() = default;

OrderResponseReader::~OrderResponseReader() = default;

bool OrderResponseReader::isSuccessful() { return m_successful; }

const char* OrderResponseReader::getOrderID() { return m_orderID.c_str(); }

const char* OrderResponseReader::getErrorDescription() { return m_errorDescription.c_str(); }

bool OrderResponseReader::isUnderDealerIntervention() const noexcept { return m_underDealerIntervention; }

void OrderResponseReader::setSuccessful(bool successful) noexcept { m_successful = successful; }

void OrderResponseReader::setUnderDealerIntervention(bool underDealerIntervention) noexcept {
    m_underDealerIntervention = underDealerIntervention;
}

void OrderResponseReader::setErrorDescription(const char* description) {
    m_errorDescription.assign(description ? description : "");
}

// Null becomes the empty text, so getOrderID never returns null. A new id can invalidate pointers
// handed out before.
void OrderResponseReader::setOrderID(const char* orderID) { m_orderID.assign(orderID ? orderID : ""); }
