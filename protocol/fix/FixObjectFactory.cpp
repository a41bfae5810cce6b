/*
 * Turns the type text of a received message into an object by searching a fixed table, calling the
 * creator stored in the matching slot and letting the new object fill itself. Registration, lookup
 * and exchange all work on that one table, whose creator pointers are the only part written after
 * initialisation. A class has to be registered before a message of its type arrives, otherwise
 * that message gives no object. Finding a request's id does not use the table: it compares the
 * type text with fixed groups, each tied to one field.
 */
#include "protocol/fix/FixObjectFactory.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/AFixObject.h"
#include "vexo/BoundException.h"

namespace {

struct ClassSlot {
    const char* messageType;
    std::atomic<CFixObjectFactory::Creator> creator;
};

// The received message types in the order they are tested. Constant-initialised (before any
// registrar runs), and written only through the atomic creators.
constinit ClassSlot g_classes[] = {
    {IFixDefs::MSGTYPE_MOXMESSAGE, nullptr},                     // CMoxMessage
    {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, nullptr},  // CMarketDataSnapshot
    {IFixDefs::MSGTYPE_VRAXXMLMESSAGE, nullptr},                 // CRTMPXmlMessage
    {IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT, nullptr},     // CLevel2MarketDataSnapshot
    {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, nullptr},        // CMarketDataRequestReject
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, nullptr},           // CTradingSessionStatus
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, nullptr},    // CTradingSessionStatusRequest
    {IFixDefs::MSGTYPE_MARKETDATAREQUEST, nullptr},              // CMarketDataRequest
    {IFixDefs::MSGTYPE_VRAXRESPONSE, nullptr},                   // CZMOXVRAXResponse
    {IFixDefs::MSGTYPE_VRAXRTMPRESPONSE, nullptr},               // CRTMPVRAXResponse
    {IFixDefs::MSGTYPE_VRAXREQUESTREJECT, nullptr},              // CVRAXRequestReject
    {IFixDefs::MSGTYPE_VRAXRESPONSEBATCH, nullptr},              // CResponseBatch
    {IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE, nullptr},         // CRTMPVRAXObjectResponse
};

// Compares text rather than pointers, because the type read from a message is a different string
// from the constant in the table. The null test comes first since strcmp needs two real strings;
// toObject relies on it for a message without a type.
ClassSlot* findSlot(const char* messageType) {
    if (messageType == nullptr) {
        return nullptr;
    }
    for (ClassSlot& slot : g_classes) {
        if (std::strcmp(slot.messageType, messageType) == 0) {
            return &slot;
        }
    }
    return nullptr;
}

// type must not be null; both callers test for that before they call.
bool typeIsOneOf(const char* type, std::initializer_list<const char*> types) {
    for (const char* candidate : types) {
        if (std::strcmp(type, candidate) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

AFixObject* CFixObjectFactory::toObject(IMessage* message) {
    if (message == nullptr) {
        return nullptr;
    }
    ClassSlot* slot = findSlot(message->getString(IFixDefs::FLDTAG_MSGTYPE));
    // The acquire load pairs with the release half of the exchanges in registerClass and
    // exchangeCreator. The pointer is loaded once into a local, so the creator tested for null is
    // the one called even if another thread swaps the slot in between.
    Creator create = slot ? slot->creator.load(std::memory_order_acquire) : nullptr;
    if (create == nullptr) {
        return nullptr;
    }
    // A message the class cannot read must not take the delivery thread down: whatever a fill
    // throws makes no object.
    try {
        // The unique_ptr owns the object until fill has succeeded, so a false result or an
        // exception destroys a half-filled object. Only release hands it to the caller.
        std::unique_ptr<AFixObject> object(create());
        if (object && object->fill(message)) {
            return object.release();
        }
    } catch (vexo::BoundException* error) {
        // This exception is thrown by pointer, so the handler owns it and must delete it.
        delete error;
    } catch (const std::exception&) {
    }
    return nullptr;
}

AFixObject* CFixObjectFactory::toObject(AFixObject*, const IMessage* message) {
    // fill only reads; the non-const parameter is the message objects' long-standing signature.
    return toObject(const_cast<IMessage*>(message));
}

bool CFixObjectFactory::isRejectObject(const IMessage* message) {
    const char* type = message ? message->getMessageType() : nullptr;
    return type != nullptr && typeIsOneOf(type, {IFixDefs::MSGTYPE_VRAXREQUESTREJECT,
                                                 IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT});
}

bool CFixObjectFactory::registerClass(const char* messageType, Creator creator) {
    ClassSlot* slot = findSlot(messageType);
    if (slot == nullptr || creator == nullptr) {
        return false;
    }
    Creator expected = nullptr;
    // Succeeds only while the slot is empty, so the first of two competing registrations wins. On
    // failure expected receives the creator already there: registering A, then A again gives true
    // twice, while a later B finds A in expected and gives false.
    if (slot->creator.compare_exchange_strong(expected, creator, std::memory_order_acq_rel)) {
        return true;
    }
    return expected == creator;
}

bool CFixObjectFactory::isRegistered(const char* messageType) {
    ClassSlot* slot = findSlot(messageType);
    return slot != nullptr && slot->creator.load(std::memory_order_acquire) != nullptr;
}

CFixObjectFactory::Creator CFixObjectFactory::exchangeCreator(const char* messageType,
                                                              Creator creator) {
    ClassSlot* slot = findSlot(messageType);
    // Replaces whatever is there, unlike registerClass, and the returned creator can be put back
    // with a second call.
    return slot ? slot->creator.exchange(creator, std::memory_order_acq_rel) : nullptr;
}

const char* getRequestIDFromMessage(const IFieldGroup* message) {
    const char* type = message ? message->getString(IFixDefs::FLDTAG_MSGTYPE) : nullptr;
    if (type == nullptr) {
        return "";
    }
    if (typeIsOneOf(type, {IFixDefs::MSGTYPE_VRAXREQUEST, IFixDefs::MSGTYPE_VRAXREQUESTREJECT,
                           IFixDefs::MSGTYPE_VRAXRESPONSE, IFixDefs::MSGTYPE_VRAXRTMPRESPONSE,
                           IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE})) {
        return message->getString(IFixDefs::FLDTAG_TESTREQID);
    }
    if (typeIsOneOf(type, {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST,
                           IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS})) {
        return message->getString(IFixDefs::FLDTAG_TRADSESREQID);
    }
    if (typeIsOneOf(type, {IFixDefs::MSGTYPE_MARKETDATAREQUEST,
                           IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT,
                           IFixDefs::MSGTYPE_VRAXREQUESTBATCH,
                           IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH})) {
        return message->getString(IFixDefs::FLDTAG_MDREQID);
    }
    // Among the types in the table, MOXMESSAGE, the XML message, the level-2 snapshot and the
    // response batch end here.
    return "";
}
