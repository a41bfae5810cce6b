#pragma once

class AFixObject;
class IFieldGroup;
class IMessage;

// Turns a received message into the message object of its type, and tells which request a
// received message answers. Every operation keeps no state of its own apart from the class table
// and runs on the messaging library's delivery threads.
//
// The class table maps the thirteen message types that are received, in a fixed order, each to
// the class that reads it. A class joins the table where it is defined, with a registrar at
// namespace scope in its own .cpp:
//
//     namespace {
//     const CFixObjectFactory::Registrar<CMoxMessage> kRegistrar(IFixDefs::MSGTYPE_MOXMESSAGE);
//     }
//
// The table is constant-initialised, so registration is safe during static initialisation in any
// order of the library's translation units, before main and while the library is being loaded;
// every .cpp of a shared library is linked in, so its registrar always runs. A type whose class
// has not registered makes no object (toObject gives null), as does any type outside the table.
class CFixObjectFactory {
public:
    using Creator = AFixObject* (*)();

    // Registers the class of a message type: new T() with count 0.
    template <class T>
    class Registrar {
    public:
        explicit Registrar(const char* messageType) {
            registerClass(messageType, [] { return static_cast<AFixObject*>(new T()); });
        }
    };

    // A new object of the class the message's type selects, filled from the message, with count
    // 0 (the caller takes the first reference); null for a null message, a message without a
    // type, a type outside the table or without a class, and a message the class refuses (the
    // object made for it is destroyed).
    static AFixObject* toObject(IMessage* message);
    // The same; object is not looked at.
    static AFixObject* toObject(AFixObject* object, const IMessage* message);
    // Whether the message's own type is a request reject or a market-data request reject.
    static bool isRejectObject(const IMessage* message);

    // Enters creator for messageType, one of the types of the table (compared as text). False,
    // and nothing changes, for a type outside the table, a null creator, or a type that already
    // has another class.
    static bool registerClass(const char* messageType, Creator creator);
    // Whether a class has registered for messageType.
    static bool isRegistered(const char* messageType);
    // Puts creator (null: none) in place for messageType and gives the one it replaces; null for
    // a type outside the table. For tests that stand a class in for a type.
    static Creator exchangeCreator(const char* messageType, Creator creator);
};

// The id of the request that a received message answers, read from the field its type selects
// (FLDTAG_TESTREQID, FLDTAG_TRADSESREQID or FLDTAG_MDREQID). The text belongs to the message.
// Null when that field is missing; "" for a type that answers no request, a message without a
// type and a null message.
const char* getRequestIDFromMessage(const IFieldGroup* message);
