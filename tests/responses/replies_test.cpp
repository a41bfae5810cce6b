/*
 * Checks how reply messages become response, reject, batch, XML and object-tree instances. Most
 * tests build a message with small helpers, pass it to CFixObjectFactory through objectOf, and
 * inspect the typed result; some call fill directly to see what a refused message leaves behind.
 * Objects are reference counted, so the tests separate pointers that already carry a reference,
 * which are adopted, from those that do not, which are shared. Batches and object trees can nest,
 * and two tests build structures deeper than the permitted depth to find where reading stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/RTMPVRAXObjectResponse.h"
#include "protocol/fix/RTMPXmlMessage.h"
#include "protocol/fix/ResponseBatch.h"
#include "protocol/fix/VRAXRequestReject.h"
#include "protocol/fix/VRAXResponse.h"
#include "session/base/RefPtr.h"
#include "tests/fix/ThrowsBound.h"
#include "tests/fix/WireSession.h"
#include "tests/responses/Messages.h"

namespace {

using msgs::Texts;

// The object a message makes, held by one reference (null when it makes none).
template <class T>
RefPtr<T> objectOf(const IMessage* message) {
    AFixObject* object = CFixObjectFactory::toObject(nullptr, message);
    // The reference is taken before the cast so that an object of the wrong class is still
    // released when this function returns. On success the typed pointer takes a second reference,
    // and the first goes away with held.
    auto held = RefPtr<AFixObject>::share(object);
    T* typed = dynamic_cast<T*>(object);
    // Null passes this check, so a caller that expects an object has to test the result itself.
    EXPECT_TRUE(object == nullptr || typed != nullptr) << "made an object of another class";
    return RefPtr<T>::share(typed);
}

// A FLDTAG_VRAXNOPARAM list of (name, value) groups; a null name or value leaves the field out.
void attachParams(IFieldGroup& owner, std::initializer_list<std::pair<const char*, const char*>> params) {
    FixGroupList list(msgs::factory());
    for (const auto& param : params) {
        const char* name = param.first;
        const char* value = param.second;
        list.addGroup([name, value](IFieldGroup& group) {
            if (name) {
                group.setString(IFixDefs::FLDTAG_VRAXPARAMNAME, name);
            }
            if (value) {
                group.setString(IFixDefs::FLDTAG_VRAXPARAMVALUE, value);
            }
        });
    }
    // An empty params list still attaches a list with no groups, which is a different input from
    // never calling this function.
    list.attach(owner, IFixDefs::FLDTAG_VRAXNOPARAM);
}

using Replies = WireSession;

TEST_F(Replies, AMoxResponseTakesItsTextFromTheMoxParameterAndKeepsTheOthers) {
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRESPONSE, {{IFixDefs::FLDTAG_TESTREQID, "R-1"}});
    // The second MOX wins over the first. The group without a name is dropped, and B without a
    // value is kept with an empty text.
    attachParams(*message, {{"A", "1"}, {"MOX", "0;first"}, {nullptr, "ignored"}, {"B", nullptr}, {"MOX", "0;second"}});
    auto response = objectOf<CZMOXVRAXResponse>(message.get());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getKind(), KindVRAXResponse);
    EXPECT_EQ(response->getMessageProtocol(), 0);
    EXPECT_STREQ(response->getReqID(), "R-1");
    EXPECT_STREQ(response->getRequestID(), "");  // the outgoing id stays empty
    EXPECT_STREQ(response->getMessage(), "0;second");
    EXPECT_STREQ(response->getParameter("A"), "1");
    // An empty text comes back both for B, which is present without a value, and for names that
    // are absent, so getParameter can't tell them apart. Names are case-sensitive, and MOX is not
    // stored among the parameters.
    EXPECT_STREQ(response->getParameter("B"), "");
    EXPECT_STREQ(response->getParameter("a"), "");
    EXPECT_STREQ(response->getParameter("MOX"), "");
    EXPECT_STREQ(response->getParameter(nullptr), "");
    EXPECT_EQ(response->toMessage(session()), nullptr);

    const struct {
        const char* what;
        const char* type;
        std::initializer_list<std::pair<const char*, const char*>> params;
        bool list;
    } refused[] = {
        {"only a lower-case mox", IFixDefs::MSGTYPE_VRAXRESPONSE, {{"mox", "0"}}, true},
        {"an empty parameter list", IFixDefs::MSGTYPE_VRAXRESPONSE, {}, true},
        {"no parameter list", IFixDefs::MSGTYPE_VRAXRESPONSE, {}, false},
    };
    // A MOX parameter is what makes this response acceptable. The three cases fail for lack of
    // one: the name differs in case, the list is empty, or there is no list.
    for (const auto& c : refused) {
        auto bad = msgs::message(c.type);
        if (c.list) {
            attachParams(*bad, c.params);
        }
        EXPECT_EQ(CFixObjectFactory::toObject(bad.get()), nullptr) << c.what;
    }
    // Read directly, a message of another type is refused before anything is read.
    auto other = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE, {{IFixDefs::FLDTAG_TESTREQID, "R-9"}});
    // The message has both an id and a MOX parameter, so its type is the one reason left to refuse
    // it. The empty id afterwards shows that nothing was stored.
    attachParams(*other, {{"MOX", "0"}});
    CZMOXVRAXResponse direct;
    EXPECT_FALSE(direct.fill(other.get()));
    EXPECT_STREQ(direct.getReqID(), "");
}

TEST_F(Replies, AnRtmpResponseNeedsItsText) {
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE,
                                 {{IFixDefs::FLDTAG_TESTREQID, "R-2"}, {IFixDefs::FLDTAG_TEXT, "<Offers/>"}});
    auto response = objectOf<CRTMPVRAXResponse>(message.get());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getMessageProtocol(), 1);
    EXPECT_STREQ(response->getReqID(), "R-2");
    EXPECT_STREQ(response->getMessage(), "<Offers/>");
    response->reset();
    EXPECT_STREQ(response->getMessage(), "");

    // The request id is the same as in the accepted message, which leaves the missing text as the
    // cause of the refusal.
    auto withoutText = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE, {{IFixDefs::FLDTAG_TESTREQID, "R-2"}});
    EXPECT_EQ(CFixObjectFactory::toObject(withoutText.get()), nullptr);
}

TEST_F(Replies, ARejectCarriesItsTextCodeAndParameters) {
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXREQUESTREJECT,
                                 {{IFixDefs::FLDTAG_TESTREQID, "R-3"},
                                  {IFixDefs::FLDTAG_VRAXERRORDETAILS, "details"},
                                  {IFixDefs::FLDTAG_TEXT, "the text"},
                                  {IFixDefs::FLDTAG_REFMSGTYPE, IFixDefs::MSGTYPE_VRAXREQUEST}});
    // The number is 4294967303, and its low 32 bits are 7. The code is cut to size here, while the
    // Amount parameter below is clamped, so the two conversions treat large values differently.
    message->setLong(IFixDefs::FLDTAG_VRAXREQUESTREJECT, (int64_t{1} << 32) + 7);  // low half kept
    // Six groups give four parameters: the one without a name is dropped, the second Acct replaces
    // the first, and Empty stays with an empty text.
    attachParams(*message, {{"Rate", "1.25"}, {"Amount", "99999999999"}, {"Acct", "x"}, {nullptr, "v"}, {"Empty", nullptr},
                            {"Acct", "12"}});
    auto reject = objectOf<CVRAXRequestReject>(message.get());
    ASSERT_NE(reject, nullptr);
    EXPECT_EQ(reject->getKind(), KindVRAXRequestReject);
    EXPECT_STREQ(reject->getReqID(), "R-3");
    EXPECT_STREQ(reject->getMessage(), "details");
    EXPECT_STREQ(reject->getText(), "the text");
    EXPECT_EQ(reject->getRequestReject(), 7);
    EXPECT_STREQ(reject->getRefMsgType(), IFixDefs::MSGTYPE_VRAXREQUEST);
    ASSERT_EQ(reject->getParamCount(), 4);
    const std::vector<std::string> names = {reject->getParamName(0), reject->getParamName(1), reject->getParamName(2),
                                            reject->getParamName(3)};
    EXPECT_EQ(names, (std::vector<std::string>{"Acct", "Amount", "Empty", "Rate"}));  // ascending byte order
    // An index outside 0 to 3 gives null rather than an exception, unlike getResponse on a batch.
    EXPECT_EQ(reject->getParamName(4), nullptr);
    EXPECT_EQ(reject->getParamName(-1), nullptr);
    EXPECT_STREQ(reject->getValueString("Acct"), "12");
    EXPECT_STREQ(reject->getValueString("Empty"), "");
    // A name that is absent gives null here, while one present without a value gives an empty
    // text. The number getters return zero for an absent name, so getValueString is the way to
    // tell absent from zero.
    EXPECT_EQ(reject->getValueString("acct"), nullptr);
    EXPECT_EQ(reject->getValueInt("Acct"), 12);
    EXPECT_EQ(reject->getValueInt("Amount"), 2147483647);  // clamped, not overflowed
    EXPECT_EQ(reject->getValueInt("Missing"), 0);
    EXPECT_DOUBLE_EQ(reject->getValueDouble("Rate"), 1.25);
    EXPECT_DOUBLE_EQ(reject->getValueDouble("Missing"), 0.0);
    EXPECT_EQ(reject->toMessage(session()), nullptr);

    reject->reset();
    EXPECT_STREQ(reject->getText(), "");
    EXPECT_STREQ(reject->getMessage(), "");
    EXPECT_STREQ(reject->getRefMsgType(), "");
    EXPECT_EQ(reject->getRequestReject(), 0);
    EXPECT_EQ(reject->getParamCount(), 0);
    // The request id survives the reset although the text, details, code, message type and
    // parameters are cleared.
    EXPECT_STREQ(reject->getReqID(), "R-3");
}

TEST_F(Replies, ARejectsTextFallsBackToItsDetails) {
    // With both fields present, as in the test before, text and details stay separate; the details
    // stand in when the text is missing. A reject needs neither of them, nor a parameter list, to
    // be made.
    const struct {
        Texts fields;
        const char* text;
    } cases[] = {
        {{{IFixDefs::FLDTAG_VRAXERRORDETAILS, "only details"}}, "only details"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        auto message = msgs::message(IFixDefs::MSGTYPE_VRAXREQUESTREJECT, c.fields);
        auto reject = objectOf<CVRAXRequestReject>(message.get());
        ASSERT_NE(reject, nullptr);
        EXPECT_STREQ(reject->getText(), c.text);
        EXPECT_EQ(reject->getParamCount(), 0);
        EXPECT_EQ(reject->getParamName(0), nullptr);
    }
    CVRAXRequestReject direct;
    auto response = msgs::message(IFixDefs::MSGTYPE_VRAXRESPONSE);
    EXPECT_FALSE(direct.fill(response.get()));
}

// A MSGTYPE_VRAXRESPONSEBATCH of the embedded messages given.
kwire::OwnedMessage batchOf(const std::vector<const IMessage*>& members) {
    auto batch = msgs::message(IFixDefs::MSGTYPE_VRAXRESPONSEBATCH);
    FixGroupList list(msgs::factory());
    for (const IMessage* member : members) {
        list.add(member);
    }
    // The list is attached even when there are no members, so batchOf({}) makes an empty batch and
    // not a message without a list.
    list.attach(*batch, IFixDefs::FLDTAG_EMBMSG);
    return batch;
}

kwire::OwnedMessage rtmpReply(const char* id) {
    // The id doubles as the text, because a reply without text would be refused and never reach
    // the batch.
    return msgs::message(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE,
                         {{IFixDefs::FLDTAG_TESTREQID, id}, {IFixDefs::FLDTAG_TEXT, id}});
}

TEST_F(Replies, ABatchHoldsTheResponsesItsMessagesMakeAndWalksThemOnce) {
    auto first = rtmpReply("B-1");
    auto unhandled = msgs::message(IFixDefs::MSGTYPE_VRAXREQUEST);
    auto second = rtmpReply("B-2");
    // The request in the middle makes no response. It is skipped without leaving a gap, so B-2
    // ends up at index 1.
    auto message = batchOf({first.get(), unhandled.get(), second.get()});
    auto batch = objectOf<CResponseBatch>(message.get());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getKind(), KindResponseBatch);
    ASSERT_EQ(batch->getResponseCount(), 2);

    std::vector<std::string> walked;
    while (batch->hasNext()) {
        // The pointer from next already carries a reference for the caller. Adopting it releases
        // that one at the end of each pass; sharing it would add another and leak the response.
        auto response = RefPtr<AFixObject>::adopt(batch->next());
        walked.push_back(static_cast<CVRAXResponse*>(response.get())->getReqID());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"B-1", "B-2"}));
    // Walking past the end is harmless and repeatable: next keeps giving null until toFirst starts
    // the walk again.
    EXPECT_EQ(batch->next(), nullptr);
    EXPECT_EQ(batch->next(), nullptr);
    EXPECT_FALSE(batch->hasNext());
    batch->toFirst();
    EXPECT_TRUE(batch->hasNext());

    auto held = RefPtr<AFixObject>::adopt(batch->getResponse(1));
    // The return value of addRef is the new count. The extra reference is given back at once,
    // which leaves two: the batch's and the one in held.
    EXPECT_EQ(held->addRef(), 3);  // the batch's, the one handed out, this one
    held->release();
    // An index outside the batch throws, so callers have to compare with getResponseCount first.
    EXPECT_TRUE(throwsBound([&] { batch->getResponse(2); }));
    EXPECT_TRUE(throwsBound([&] { batch->getResponse(-1); }));
    // This resets the smart pointer and not the batch object, dropping the last reference to the
    // batch. The response's count goes from two to one, and the final release brings it to zero.
    batch.reset();
    EXPECT_EQ(held.detach()->release(), 0);  // the batch gave back only its own

    // A batch with an empty list is still a batch, whereas a message with no list at all makes no
    // object.
    auto empty = batchOf({});
    auto none = objectOf<CResponseBatch>(empty.get());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getResponseCount(), 0);
    EXPECT_FALSE(none->hasNext());
    auto withoutList = msgs::message(IFixDefs::MSGTYPE_VRAXRESPONSEBATCH);
    EXPECT_EQ(CFixObjectFactory::toObject(withoutList.get()), nullptr);
}

TEST_F(Replies, BatchesInsideBatchesAreReadToABoundedDepth) {
    // Each level holds one reply and the batch of the level below.
    const int levels = 3 * CResponseBatch::kMaxNesting;
    kwire::OwnedMessage message = batchOf({});
    // Building starts at the innermost level, so level 1 ends up outermost and the number in each
    // reply equals its depth. Assigning to message drops the previous one, and reply ends with the
    // pass, so the new batch has to stand without either.
    for (int level = levels; level >= 1; --level) {
        auto reply = rtmpReply(("L" + std::to_string(level)).c_str());
        message = batchOf({reply.get(), message.get()});
    }
    auto batch = objectOf<CResponseBatch>(message.get());
    ASSERT_NE(batch, nullptr);
    int depth = 0;
    // The outer pointer is shared because batch keeps its own reference. Deeper levels come from
    // getResponse with a reference already counted, so those are adopted.
    for (RefPtr<AFixObject> level = RefPtr<AFixObject>::share(batch.get()); level;) {
        auto* current = dynamic_cast<CResponseBatch*>(level.get());
        ASSERT_NE(current, nullptr);
        ++depth;
        auto reply = RefPtr<AFixObject>::adopt(current->getResponse(0));
        EXPECT_STREQ(static_cast<CVRAXResponse*>(reply.get())->getReqID(), ("L" + std::to_string(depth)).c_str());
        // At the deepest level read, the inner batch is left out of the responses. The count is
        // then one, level becomes null and the loop ends.
        level = current->getResponseCount() > 1 ? RefPtr<AFixObject>::adopt(current->getResponse(1)) : RefPtr<AFixObject>();
    }
    // The outermost batch counts as the first level, so the limit includes it.
    EXPECT_EQ(depth, CResponseBatch::kMaxNesting);
}

TEST_F(Replies, AnXmlMessageTellsItsElementByName) {
    // A match needs the name from the second character on, followed by a blank. SysConfigMsg has
    // 12 characters, so the blank must be at index 13. There \"<SysConfigMsg>\" has a bracket,
    // \"<SysConfigMsgs a\" an s, and \"<SysConfigMsg\" has already ended.
    const struct {
        const char* text;
        bool isSysConfig;
    } cases[] = {
        {"<SysConfigMsg a=\"1\"/>", true},
        {"xSysConfigMsg ", true},  // the first character is not looked at
        {"<SysConfigMsg>", false},
        {"<SysConfigMsg/>", false},
        {"<SysConfigMsgs a=\"1\"/>", false},
        {"<SysConfigMsg", false},
        {"<SysConfig a", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto message = msgs::message(IFixDefs::MSGTYPE_VRAXXMLMESSAGE, {{IFixDefs::FLDTAG_TEXT, c.text}});
        auto xml = objectOf<CRTMPXmlMessage>(message.get());
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->compareName("SysConfigMsg"), c.isSysConfig) << c.text;
        EXPECT_STREQ(xml->getMessage(), c.text);
        EXPECT_FALSE(xml->compareName(nullptr));
    }
    // Unlike an RTMP response, an XML message without text still makes an object, and its message
    // is empty.
    auto withoutText = msgs::message(IFixDefs::MSGTYPE_VRAXXMLMESSAGE);
    auto xml = objectOf<CRTMPXmlMessage>(withoutText.get());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getKind(), KindRTMPXmlMessage);
    EXPECT_STREQ(xml->getMessage(), "");
    EXPECT_FALSE(xml->fill(nullptr));
    EXPECT_EQ(xml->toMessage(session()), nullptr);
}

// A FLDTAG_VRAXNOPARAM group naming one value.
template <class Set>
msgs::Fill value(const char* name, Set set) {
    // The caller's function picks the setter and with it the type of the value, since the tag is
    // the same for texts, numbers and nested lists.
    return [name, set](IFieldGroup& group) {
        group.setString(IFixDefs::FLDTAG_VRAXPARAMNAME, name);
        set(group, IFixDefs::FLDTAG_VRAXPARAMVALUE);
    };
}

TEST_F(Replies, AnObjectResponseReadsItsTreeOfTypedValues) {
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE, {{IFixDefs::FLDTAG_TESTREQID, "R-4"}});
    // Six groups give four slots. Count has a name and a value but no supported type, so it holds
    // slot 2 as null, while a group lacking its name or value takes no slot. The second Symbol
    // therefore sits at index 3.
    msgs::attachList(*message, IFixDefs::FLDTAG_VRAXNOPARAM, {
        value("Symbol", [](IFieldGroup& g, const char* tag) { g.setString(tag, "EUR/USD"); }),
        value("Bars", [](IFieldGroup& g, const char* tag) {
            // A list stored under the value tag is what turns a field into a nested object with
            // fields of its own.
            msgs::attachList(g, tag, {
                value("Time", [](IFieldGroup& inner, const char* t) { inner.setString(t, "20210305"); }),
                value("Close", [](IFieldGroup& inner, const char* t) { inner.setDouble(t, 1.2345); }),
            });
        }),
        value("Count", [](IFieldGroup& g, const char* tag) { g.setInt(tag, 3); }),  // no such type: an empty slot
        msgs::texts({{IFixDefs::FLDTAG_VRAXPARAMNAME, "NoValue"}}),                  // adds nothing
        msgs::texts({{IFixDefs::FLDTAG_VRAXPARAMVALUE, "no name"}}),                 // adds nothing
        value("Symbol", [](IFieldGroup& g, const char* tag) { g.setString(tag, "second"); }),
    });
    auto response = objectOf<CRTMPVRAXObjectResponse>(message.get());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getKind(), KindRTMPVRAXObjectResponse);
    EXPECT_EQ(response->toMessage(session()), nullptr);
    const CResponseObject* content = response->getContent();
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->getFieldCount(), 4);
    EXPECT_EQ(content->getField(2), nullptr);  // the empty slot
    EXPECT_EQ(content->getField(-1), nullptr);
    EXPECT_EQ(content->getField(4), nullptr);

    const CResponseObjectField* symbol = content->getFieldByName("Symbol");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->getType(), CResponseObjectField::TypeString);
    EXPECT_STREQ(symbol->getValueString(), "EUR/USD");  // the first of that name
    // Asking for the wrong type gives null or 0.0 and no error. As 0.0 can also be a real value,
    // getType is needed before a number is relied on.
    EXPECT_EQ(symbol->getValueObject(), nullptr);
    EXPECT_DOUBLE_EQ(symbol->getValueDouble(), 0.0);

    const CResponseObjectField* bars = content->getFieldByName("Bars");
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->getType(), CResponseObjectField::TypeObject);
    EXPECT_EQ(bars->getValueString(), nullptr);
    const CResponseObject* inner = bars->getValueObject();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->getFieldCount(), 2);
    EXPECT_EQ(inner->getField(0)->getType(), CResponseObjectField::TypeString);
    EXPECT_STREQ(inner->getField(0)->getValueString(), "20210305");
    EXPECT_EQ(inner->getField(1)->getType(), CResponseObjectField::TypeDouble);
    EXPECT_DOUBLE_EQ(inner->getField(1)->getValueDouble(), 1.2345);
    // Looking for an absent name has to step over the null in slot 2. The search also stays on one
    // level: Close exists inside Bars and is not found from here.
    EXPECT_EQ(content->getFieldByName("Count"), nullptr);
    EXPECT_EQ(content->getFieldByName("Close"), nullptr);
    EXPECT_EQ(content->getFieldByName(nullptr), nullptr);

    // A constant object still hands out fields that can be changed. The lookup compares current
    // names, so it finds the renamed field under its new name at once.
    CResponseObjectField* renamed = content->getField(0);
    renamed->setName("Instrument");
    EXPECT_EQ(content->getFieldByName("Instrument"), renamed);

    auto withoutList = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE);
    EXPECT_EQ(CFixObjectFactory::toObject(withoutList.get()), nullptr);
}

TEST_F(Replies, NestedObjectsAreReadToABoundedDepth) {
    // Each level holds a text naming it and, under "Next", the level below.
    const int levels = 4 * CRTMPVRAXObjectResponse::kMaxDepth;
    // This stays empty on the first pass, so the deepest level gets a name and no Next field.
    kwire::OwnedGroup below;
    for (int level = levels; level >= 1; --level) {
        // The group serves as a holder that keeps a finished list between passes, under a tag of
        // its own, until the level above takes it in.
        kwire::OwnedGroup holder(msgs::factory()->createGroup());
        FixGroupList list(msgs::factory());
        const std::string name = "L" + std::to_string(level);
        list.addTexts(IFixDefs::FLDTAG_VRAXPARAMNAME, "Name", IFixDefs::FLDTAG_VRAXPARAMVALUE, name.c_str());
        if (below) {
            list.addGroup([&](IFieldGroup& group) {
                group.setString(IFixDefs::FLDTAG_VRAXPARAMNAME, "Next");
                group.setGroupList(IFixDefs::FLDTAG_VRAXPARAMVALUE, below->getGroupList("List"));
            });
        }
        list.attach(*holder, "List");
        // The old holder is dropped here, after its list has been set in the group above. Moving
        // this line before addGroup would nest the wrong list.
        below = std::move(holder);
    }
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE);
    message->setGroupList(IFixDefs::FLDTAG_VRAXNOPARAM, below->getGroupList("List"));
    // The last holder is released before reading, so the message has to be complete without it.
    below.reset();

    auto response = objectOf<CRTMPVRAXObjectResponse>(message.get());
    ASSERT_NE(response, nullptr);
    int depth = 0;
    for (const CResponseObject* object = response->getContent(); object != nullptr;) {
        ++depth;
        EXPECT_STREQ(object->getFieldByName("Name")->getValueString(), ("L" + std::to_string(depth)).c_str());
        // The deepest level read still has two fields, because the nested list that is not
        // followed leaves a null slot. A batch differs here: it leaves out the response and has a
        // smaller count.
        ASSERT_EQ(object->getFieldCount(), 2);
        const CResponseObjectField* next = object->getField(1);  // empty at the deepest level read
        object = next ? next->getValueObject() : nullptr;
    }
    EXPECT_EQ(depth, CRTMPVRAXObjectResponse::kMaxDepth);
}

TEST_F(Replies, FieldsOwnCopiesOfTheirTexts) {
    std::string name = "Name";
    std::string text = "value";
    CResponseObject object;
    // Fields are created with new and handed over; the test deletes none of them.
    object.addField(new CResponseObjectField(name.c_str(), text.c_str()));
    // The cast states that the null is a text value. Both nulls are stored as empty texts, so the
    // getters do not return null for this field.
    object.addField(new CResponseObjectField(nullptr, static_cast<const char*>(nullptr)));
    object.addField(nullptr);
    // Changing the strings after the fields are made would show through if a field had kept the
    // pointers it was given.
    name = "changed";
    text = "changed";
    EXPECT_STREQ(object.getField(0)->getName(), "Name");
    EXPECT_STREQ(object.getField(0)->getValueString(), "value");
    EXPECT_STREQ(object.getField(1)->getName(), "");
    EXPECT_STREQ(object.getField(1)->getValueString(), "");
    // The null counts as a third slot, just like the empty slot left by a value of unsupported
    // type.
    EXPECT_EQ(object.getFieldCount(), 3);
    // An empty name can be searched for and finds the field made from a null name, whereas
    // searching for null finds nothing.
    EXPECT_EQ(object.getFieldByName(""), object.getField(1));
}

}  // namespace
