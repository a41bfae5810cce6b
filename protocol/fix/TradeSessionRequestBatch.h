#pragma once

#include "protocol/fix/ZMOXTradeSessionRequest.h"
#include "vexo/TVector.h"

// Several MOX requests that travel together as one MSGTYPE_VRAXREQUESTBATCH message. The batch
// holds one reference on each member. Its own parameters and parties are kept but not written.
//
// toMessage writes, in order: the request id in FLDTAG_TESTREQID and FLDTAG_MDREQID (drawn when
// the batch has none), the selected trading session, FLDTAG_BATCHREQUEST_BATCHRESPONSE (1 or 0),
// FLDTAG_CONTINGENCYTYPE when above 0, the command number (that of the first member written,
// which the batch takes over), the FLDTAG_EMBMSG list of the members' own messages, each marked
// VRAXCONTINUOUS_PACKET and the last one VRAXCONTINUOUS_END, and FLDTAG_REFMSGTYPE. Members that
// are not MOX requests, or that write no message, are passed over; the flags and the command
// number follow the members actually written. Null for a batch without members, a null session
// and a session without a selected trading session.
class CTradeSessionRequestBatch : public CZMOXTradeSessionRequest {
public:
    CTradeSessionRequestBatch();
    // Releases every member, first to last.
    ~CTradeSessionRequestBatch() override;

    int getKind() override;  // 10
    IMessage* toMessage(IUserSession* session) override;
    int getMessageProtocol() override;  // 0
    bool isBatch() override;            // true

    // Takes one reference on request and appends it; null changes nothing.
    void addRequest(AFixObject* request);
    // addRequest for each of the first count objects (nothing for a count below 1).
    void addRequests(AFixObject** requests, int count);
    int getRequestCount() const;
    // The member at index, without an added reference; an index outside 0 to
    // getRequestCount() - 1 throws a pointer to a new vexo::BoundException.
    AFixObject* getRequest(int index) const;
    // Releases every member and empties the list.
    void clearRequests();

    void setContingencyType(int contingencyType);
    int getContingencyType() const;
    void setBatchResponseRequired(bool required);
    bool isBatchResponseRequired() const;

private:
    vexo::TVector<AFixObject*> m_requests;
    int m_contingencyType = 0;
    bool m_batchResponseRequired = false;
};
