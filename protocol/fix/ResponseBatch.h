#pragma once

#include "protocol/fix/AFixObject.h"
#include "vexo/TVector.h"

// A batch of responses (MSGTYPE_VRAXRESPONSEBATCH): each message embedded under FLDTAG_EMBMSG is
// turned into its message object by CFixObjectFactory, and the batch holds one reference on each.
// Received only. Batches embedded in batches are read down to kMaxNesting levels; an embedded
// batch deeper than that is left out, so server input cannot exhaust the stack.
class CResponseBatch : public AFixObject {
public:
    // Levels of batches inside batches that are read (the outermost batch is level 1).
    static constexpr int kMaxNesting = 16;

    CResponseBatch();
    // Releases the responses from the first to the last.
    ~CResponseBatch() override;

    int getKind() override;  // 11
    // Null: the object is never sent.
    IMessage* toMessage(IUserSession* session) override;
    // False without an FLDTAG_EMBMSG list; otherwise true (an empty list too). An embedded
    // message that makes no object is left out.
    bool fill(IMessage* message) override;

    int getResponseCount() const;
    // Response i with one more reference, which the caller releases; an index out of range throws
    // the containers' vexo::BoundException pointer.
    AFixObject* getResponse(int i);

    // Iteration: toFirst puts the cursor before the first response; next moves it on and gives the
    // response there with one more reference, or null once past the last.
    void toFirst();
    bool hasNext() const;
    AFixObject* next();

private:
    vexo::TVector<AFixObject*> m_responses;
    int m_cursor = -1;
};
