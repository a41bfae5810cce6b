/*
 * Checks how a received message becomes an object: the factory looks up a creator by the message's
 * type, lets the new object fill itself from the message, and returns null if any of this fails.
 * Two helpers that classify a message by its type, as a reject or by its request id field, are
 * checked as well. The creators are state shared by the whole program, so a test that needs
 * another one swaps it in for its scope only. Messages come from the wire fixture, whose teardown
 * counts those still alive, so each must be freed within its test.
 */
#include <gtest/gtest.h>

#include <string>

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/MoxMessage.h"
#include "session/base/RefPtr.h"
#include "tests/fix/WireSession.h"
#include "vexo/BoundException.h"

namespace {

using Factory = CFixObjectFactory;

// A class stood in for a message type: accepts a message with an "Accept" field, throws the
// containers' exception for one with a "Throw" field, refuses any other; counts live objects.
int g_liveProbes = 0;

class Probe : public AFixObject {
public:
    Probe() { ++g_liveProbes; }
    ~Probe() override { --g_liveProbes; }
    int getKind() override { return 99; }
    IMessage* toMessage(IUserSession*) override { return nullptr; }
    bool fill(IMessage* message) override {
        if (message->getString("Throw")) {
            throw new vexo::BoundException();
        }
        return message->getString("Accept") != nullptr;
    }
};

// Puts a creator in place for one type for the scope, and the earlier one back afterwards.
class StandIn {
public:
    StandIn(const char* type, Factory::Creator creator) : m_type(type), m_old(Factory::exchangeCreator(type, creator)) {}
    // Runs also when a failed ASSERT leaves the test early, so later tests find the earlier
    // creator again.
    ~StandIn() { Factory::exchangeCreator(m_type, m_old); }

private:
    // Only the pointer is kept, so the type text must outlive this object; the IFixDefs constants
    // used here do.
    const char* m_type;
    Factory::Creator m_old;
};

class ObjectFactory : public WireSession {
protected:
    kwire::OwnedMessage message(const char* type) const {
        return kwire::OwnedMessage(factory()->createMessage("server", type));
    }
};

TEST_F(ObjectFactory, MoxMessageIsMadeFromItsTypeWithCountZero) {
    kwire::OwnedMessage pushed = message(IFixDefs::MSGTYPE_MOXMESSAGE);
    pushed->setString(IFixDefs::FLDTAG_TEXT, "I;9;EUR/USD\n");
    AFixObject* object = Factory::toObject(pushed.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getKind(), KindMoxMessage);
    // Sharing takes the first reference, and from here on this holder keeps the object alive for
    // the raw pointers below. The next addRef therefore returns 2: the holder's and its own.
    auto held = RefPtr<AFixObject>::share(object);
    EXPECT_EQ(object->addRef(), 2);  // the factory handed it over with count 0
    object->release();
    auto* mox = dynamic_cast<CMoxMessage*>(object);
    ASSERT_NE(mox, nullptr);
    EXPECT_STREQ(mox->getMessage(), "I;9;EUR/USD\n");

    kwire::OwnedMessage withoutText = message(IFixDefs::MSGTYPE_MOXMESSAGE);
    // A message without the text field still makes an object, whose text is empty rather than
    // null.
    auto empty = RefPtr<AFixObject>::share(Factory::toObject(nullptr, withoutText.get()));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(static_cast<CMoxMessage*>(empty.get())->getMessage(), "");
    // A refused fill leaves the text read earlier in place.
    EXPECT_FALSE(mox->fill(nullptr));
    EXPECT_STREQ(mox->getMessage(), "I;9;EUR/USD\n");
    EXPECT_EQ(mox->toMessage(session()), nullptr);
}

TEST_F(ObjectFactory, MessagesOfNoReceivedTypeMakeNoObject) {
    kwire::OwnedGroup untyped(factory()->createGroup());
    untyped->setString(IFixDefs::FLDTAG_TEXT, "x");
    // The table holds raw pointers, so each message is released from its owner here and taken back
    // by the loop. The loop uses EXPECT, since an ASSERT would return early and leak the messages
    // not yet reached.
    const struct {
        const char* what;
        IMessage* message;
    } cases[] = {
        {"an outgoing request", message(IFixDefs::MSGTYPE_VRAXREQUEST).release()},
        {"an outgoing batch", message(IFixDefs::MSGTYPE_VRAXREQUESTBATCH).release()},
        {"an unknown type", message("NoSuchType").release()},
        {"a message without a type", message(nullptr).release()},
    };
    for (const auto& c : cases) {
        kwire::OwnedMessage owned(c.message);
        EXPECT_EQ(Factory::toObject(owned.get()), nullptr) << c.what;
    }
    EXPECT_EQ(Factory::toObject(nullptr), nullptr);
    // Whether the cast of the group yields null or a message, no object may come of it.
    EXPECT_EQ(Factory::toObject(dynamic_cast<IMessage*>(untyped.get())), nullptr);
}

TEST_F(ObjectFactory, ATypeWhoseClassHasNotRegisteredMakesNoObject) {
    // The type is one the factory accepts, but with its creator taken out there is nothing to make
    // the object with.
    StandIn none(IFixDefs::MSGTYPE_VRAXRESPONSEBATCH, nullptr);
    EXPECT_FALSE(Factory::isRegistered(IFixDefs::MSGTYPE_VRAXRESPONSEBATCH));
    kwire::OwnedMessage batch = message(IFixDefs::MSGTYPE_VRAXRESPONSEBATCH);
    EXPECT_EQ(Factory::toObject(batch.get()), nullptr);
}

TEST_F(ObjectFactory, AMessageTheClassRefusesMakesNoObjectAndTheObjectIsDestroyed) {
    // The cast makes the lambda return the base pointer instead of Probe*.
    StandIn probe(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE, [] { return static_cast<AFixObject*>(new Probe()); });
    // All three messages have the same type and so reach the same class; only their fields decide
    // the outcome.
    kwire::OwnedMessage accepted = message(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE);
    accepted->setString("Accept", "1");
    kwire::OwnedMessage refused = message(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE);
    kwire::OwnedMessage throwing = message(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE);
    throwing->setString("Throw", "1");

    {
        // Sharing raises the count from 0 to 1, so the end of the scope drops the last reference
        // and destroys the probe.
        auto object = RefPtr<AFixObject>::share(Factory::toObject(accepted.get()));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getKind(), 99);
        EXPECT_EQ(g_liveProbes, 1);
    }
    EXPECT_EQ(g_liveProbes, 0);
    EXPECT_EQ(Factory::toObject(refused.get()), nullptr);
    // The exception thrown while filling does not leave toObject; the caller sees null, as for a
    // refusal. The count of 0 below shows that both half-made probes were destroyed.
    EXPECT_EQ(Factory::toObject(throwing.get()), nullptr);
    EXPECT_EQ(g_liveProbes, 0);
}

TEST_F(ObjectFactory, OnlyTheReceivedTypesTakeAClassAndEachTakesOne) {
    auto create = [] { return static_cast<AFixObject*>(new Probe()); };
    EXPECT_TRUE(Factory::isRegistered(IFixDefs::MSGTYPE_MOXMESSAGE));  // registered where defined
    // The type already has a different creator, and registering does not replace it. The next
    // three fail because the type is outgoing, unknown or null.
    EXPECT_FALSE(Factory::registerClass(IFixDefs::MSGTYPE_MOXMESSAGE, create));
    EXPECT_FALSE(Factory::registerClass(IFixDefs::MSGTYPE_VRAXREQUEST, create));
    EXPECT_FALSE(Factory::registerClass("NoSuchType", create));
    EXPECT_FALSE(Factory::registerClass(nullptr, create));
    // For a type that is not received the exchange stores nothing, as the check below confirms.
    EXPECT_EQ(Factory::exchangeCreator(IFixDefs::MSGTYPE_VRAXREQUEST, create), nullptr);
    EXPECT_FALSE(Factory::isRegistered(IFixDefs::MSGTYPE_VRAXREQUEST));

    // Vacates the type so that registering can succeed, and afterwards puts the earlier creator
    // back over the probe's.
    StandIn vacant(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, nullptr);
    // A null creator is refused even though the place is free.
    EXPECT_FALSE(Factory::registerClass(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, nullptr));
    EXPECT_TRUE(Factory::registerClass(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, create));
    EXPECT_TRUE(Factory::registerClass(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, create));  // the same class again
}

TEST_F(ObjectFactory, RejectsAreToldByTheirOwnType) {
    const struct {
        const char* type;
        bool reject;
    } cases[] = {
        {IFixDefs::MSGTYPE_VRAXREQUESTREJECT, true},
        {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, true},
        {IFixDefs::MSGTYPE_VRAXRESPONSE, false},
        {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        // The messages carry no fields, so the type alone decides.
        kwire::OwnedMessage m = message(c.type);
        EXPECT_EQ(Factory::isRejectObject(m.get()), c.reject) << (c.type ? c.type : "no type");
    }
    EXPECT_FALSE(Factory::isRejectObject(nullptr));
}

TEST_F(ObjectFactory, TheRequestIdIsReadFromTheFieldTheTypeSelects) {
    const struct {
        const char* type;
        const char* id;  // "T" test request id, "S" trading-session request id, "M" MD request id
    } cases[] = {
        {IFixDefs::MSGTYPE_VRAXREQUEST, "T"},
        {IFixDefs::MSGTYPE_VRAXREQUESTREJECT, "T"},
        {IFixDefs::MSGTYPE_VRAXRESPONSE, "T"},
        {IFixDefs::MSGTYPE_VRAXRTMPRESPONSE, "T"},
        {IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE, "T"},
        {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, "S"},
        {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, "S"},
        {IFixDefs::MSGTYPE_MARKETDATAREQUEST, "M"},
        {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, "M"},
        {IFixDefs::MSGTYPE_VRAXREQUESTBATCH, "M"},
        {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, "M"},
        {IFixDefs::MSGTYPE_MOXMESSAGE, ""},
        {IFixDefs::MSGTYPE_VRAXXMLMESSAGE, ""},
        {IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT, ""},
        {IFixDefs::MSGTYPE_VRAXRESPONSEBATCH, ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        const std::string what = c.type ? c.type : "no type";
        kwire::OwnedMessage full = message(c.type);
        // All three id fields are set, each to its own letter, so the letter returned shows which
        // field was read.
        full->setString(IFixDefs::FLDTAG_TESTREQID, "T");
        full->setString(IFixDefs::FLDTAG_TRADSESREQID, "S");
        full->setString(IFixDefs::FLDTAG_MDREQID, "M");
        const char* id = getRequestIDFromMessage(full.get());
        ASSERT_NE(id, nullptr) << what;
        EXPECT_STREQ(id, c.id) << what;

        kwire::OwnedMessage bare = message(c.type);
        const char* missing = getRequestIDFromMessage(bare.get());
        // Two kinds of absence are kept apart: a type that has no id field gives an empty text,
        // while a type whose id field is not set gives null. A bare reject, for example, gives
        // null, but a bare response batch gives "".
        if (*c.id == '\0') {
            EXPECT_STREQ(missing, "") << what;
        } else {
            EXPECT_EQ(missing, nullptr) << what;
        }
    }
    // A null message is treated like a type without an id field.
    EXPECT_STREQ(getRequestIDFromMessage(nullptr), "");
}

}  // namespace
