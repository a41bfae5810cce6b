/*
 * Turns one received batch into a list of reference-counted responses, read by index or by cursor.
 * The factory builds each embedded message, and an embedded batch comes back into fill that way,
 * so a per-thread depth count ends the recursion. The batch's own references last until its
 * destructor; getResponse and next add another for the caller.
 */
#include "protocol/fix/ResponseBatch.h"

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"

namespace {
const CFixObjectFactory::Registrar<CResponseBatch> kRegistrar(IFixDefs::MSGTYPE_VRAXRESPONSEBATCH);

// Levels of batch fills on this thread's stack (a batch is filled on the delivery thread, and its
// embedded batches inside that fill).
thread_local int t_nesting = 0;

class NestingLevel {
public:
    NestingLevel() { ++t_nesting; }
    ~NestingLevel() { --t_nesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};
}  // namespace

CResponseBatch::CResponseBatch() = default;

CResponseBatch::~CResponseBatch() {
    for (int i = 0; i < m_responses.size(); ++i) {
        m_responses.get(i)->release();
    }
}

int CResponseBatch::getKind() { return KindResponseBatch; }

IMessage* CResponseBatch::toMessage(IUserSession*) { return nullptr; }

bool CResponseBatch::fill(IMessage* message) {
    IFieldGroupList* list = message ? message->getGroupList(IFixDefs::FLDTAG_EMBMSG) : nullptr;
    // The count covers fills already running: the outermost batch sees 0, the sixteenth sees 15
    // and is still read, a seventeenth sees 16 and stops.
    if (list == nullptr || t_nesting >= kMaxNesting) {
        return false;
    }
    NestingLevel level;
    for (IFieldGroup* entry = list->first(); entry != nullptr; entry = list->next()) {
        AFixObject* object = CFixObjectFactory::toObject(dynamic_cast<IMessage*>(entry));
        if (object == nullptr) {
            continue;
        }
        // Taken before the object is listed. If add throws, the destructor would not find the
        // object, so the reference is given back in the handler.
        object->addRef();
        try {
            m_responses.add(object);
        } catch (...) {
            object->release();
            throw;
        }
    }
    return true;
}

int CResponseBatch::getResponseCount() const { return m_responses.size(); }

AFixObject* CResponseBatch::getResponse(int i) {
    AFixObject* response = m_responses.get(i);
    response->addRef();
    return response;
}

void CResponseBatch::toFirst() { m_cursor = -1; }

bool CResponseBatch::hasNext() const { return m_cursor + 1 < m_responses.size(); }

AFixObject* CResponseBatch::next() {
    // The cursor stops at the size: with two responses it goes 0, 1, 2 and then stays at 2, giving
    // null.
    if (m_cursor < m_responses.size()) {
        ++m_cursor;
    }
    return m_cursor < m_responses.size() ? getResponse(m_cursor) : nullptr;
}
