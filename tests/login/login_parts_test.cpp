/*
 * Calls the building blocks of a login directly and checks the rules their callers rely on: how
 * long a returned text lasts, who holds a reference, what null and empty inputs become. The tests
 * share no changing state, so their order does not matter. Objects created with a reference go
 * into RefPtr through adopt, which takes that reference over instead of adding one. The registry
 * of pending requests is tested with stack objects that count their references by hand, so a
 * reference kept or dropped by the registry shows as a number.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kwire/TradingSessionDesc.h"
#include "session/LoginData.h"
#include "session/LoginJob.h"
#include "session/Requests.h"
#include "session/ZelSessionDescriptor.h"
#include "session/base/RefPtr.h"
#include "session/base/Strings.h"
#include "velqor2/Constants.h"
#include "velqor2/Requests.h"

// The parts of a login and of the dispatch that need no server: the message catalog, the
// version check, the login data, the trading-session descriptors and the pending requests.

TEST(Strings, EachTextWithItsArguments) {
    EXPECT_STREQ(Strings::getCommandDisabled(), "This command is disabled.");
    // Compares the two pointers, not the characters: a getter without arguments has to return the
    // same address on both calls.
    EXPECT_EQ(Strings::getCommandDisabled(), Strings::getCommandDisabled());
    EXPECT_STREQ(Strings::getCanNotParseResponse(), "Cannot parse the response.");
    EXPECT_STREQ(Strings::getWrongSystemID(), "The wrong system id is specified.");
    EXPECT_STREQ(Strings::getInvalidVersion("2.0"),
                 "The minimum required version of Trennix API is '2.0'. Please update your "
                 "Trennix API.");
    EXPECT_STREQ(Strings::getTrailStopError("Rate", "PegType", "PegOffset"),
                 "Either 'Rate' or both 'PegType' and 'PegOffset' must be specified for using "
                 "TrailStepStop parameters.");
    EXPECT_STREQ(Strings::getPegTypeError("X"), "The 'X' must be either O or M.");
    EXPECT_STREQ(Strings::getPegParamError("PegOffset"), "'PegOffset' must be specified.");
    EXPECT_STREQ(Strings::getLegFieldError("Rate", "PegType", "PegOffset"),
                 "Either 'Rate' or both 'PegType' and 'PegOffset' must be specified.");
    EXPECT_STREQ(Strings::getUnknownCommand("Foo"), "Command 'Foo' does not exist.");
    EXPECT_STREQ(Strings::getUnknownOrderType("Z"), "Order type 'Z' does not exist.");
    EXPECT_STREQ(Strings::getMissedRequiredParam(""), "The required parameter '' must be specified");
    EXPECT_STREQ(Strings::getNoTradingSessionChosen(),
                 "No trading session was chosen: call setTradingSession from within the "
                 "TradingSessionRequested status callback.");
    EXPECT_STREQ(Strings::getRefusedWithoutReason(),
                 "The server refused the request without giving a reason.");
    EXPECT_STREQ(Strings::getCanNotConnectToServer("https://broker"),
                 "Can't connected to server https://broker.");
    EXPECT_STREQ(Strings::getConnectionClosedBeforeAnswer(),
                 "The connection closed before the answer came; whether the server carried out "
                 "the request is not known.");
    EXPECT_STREQ(Strings::getReplyFormatNotRead(),
                 "The server answered in a format that this library does not read.");
    // A null argument inserts nothing; "%" in an argument is text, not a conversion.
    EXPECT_STREQ(Strings::getUnknownCommand(nullptr), "Command '' does not exist.");
    // Used as a format string, this argument would make a printf-style function look for arguments
    // that were not passed, and %n would write through one of them.
    EXPECT_STREQ(Strings::getUnknownCommand("%s%n"), "Command '%s%n' does not exist.");
}

TEST(Strings, AResultLastsUntilTheNextCallOfItsGetterAndHasNoLengthLimit) {
    // The pointer is kept on purpose: the getter's next call, with "Y", rewrites the text it
    // points to, so first reads 'Y' below without being assigned again. The call to the other
    // getter in between leaves it alone.
    const char* first = Strings::getUnknownOrderType("X");
    const char* other = Strings::getUnknownCommand("C");
    Strings::getUnknownOrderType("Y");
    EXPECT_STREQ(first, "Order type 'Y' does not exist.");
    EXPECT_STREQ(other, "Command 'C' does not exist.");

    // Long enough that a getter formatting into a modest fixed buffer would cut the text and fail
    // the comparison.
    const std::string huge(100000, 'k');
    EXPECT_EQ(std::string(Strings::getUnknownCommand(huge.c_str())),
              "Command '" + huge + "' does not exist.");
}

TEST(Strings, ThreadsNeverSeeEachOthersResults) {
    std::vector<std::thread> threads;
    // One counter per thread: no two threads write the same element, and the main thread reads
    // them after the joins, so no lock is needed.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < 2000; ++i) {
                // The text names thread and round, such as "t2-17", so a result overwritten by
                // another thread cannot match by chance.
                const std::string text = "t" + std::to_string(t) + "-" + std::to_string(i);
                const char* result = Strings::getUnknownCommand(text.c_str());
                if (std::string(result) != "Command '" + text + "' does not exist.") {
                    ++mismatches[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, (std::vector<int>{0, 0, 0, 0}));
}

TEST(LoginVersionCheck, TheServersMinimumAgainstTheLibrarysVersion) {
    // The outcomes fit a library version of 1.0.3, compared number by number. A missing number
    // counts as 0, so "1.1" is above it and refused, while a fourth number is not compared.
    // Reading stops at a part that is not a number: "1.x.9" passes, though 1.0.9 would be refused.
    // The twenty-digit number exceeds 64 bits and must still count as too new, not wrap round to a
    // small value.
    const struct {
        const char* server;
        bool accepted;
    } cases[] = {
        {"1.0.3", true},  {"1.0.2", true},  {"0.9.9", true},  {"1.0", true},
        {"1.0.4", false}, {"1.1", false},   {"2", false},     {"1.0.3.9", true},
        {"", true},       {"abc", true},    {"1.x.9", true}, {"99999999999999999999", false},
        {"api_ver.1.0.4", true},  // only the library's own version has a prefix to skip
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginJob::checkValidVersion(c.server, sz_trenlink_api_version), c.accepted)
            << c.server;
    }
    // A library version without its prefix reads as 0.0.0.
    EXPECT_TRUE(LoginJob::checkValidVersion("0", "no-dot"));
    // One step above 0.0.0 is already refused, whereas "0" above is equal and passes.
    EXPECT_FALSE(LoginJob::checkValidVersion("0.0.1", "no-dot"));
}

TEST(LoginDataTest, KeepsTheLoginsTextsAndWipesItsSecrets) {
    // The connection name is null here and must read back as an empty string.
    auto data = RefPtr<LoginData>::adopt(
        new LoginData("user", "test://url", "pw-secret", nullptr, "EXTRA=3"));
    std::string user, url, password, connection, extra, id, pin;
    data->getMainData(user, url, password, connection, extra);
    EXPECT_EQ(user + "|" + url + "|" + password + "|" + connection + "|" + extra,
              "user|test://url|pw-secret||EXTRA=3");
    data->setExtendedData("R1", "4711");
    data->getExtendedData(id, pin);
    EXPECT_EQ(id + "|" + pin, "R1|4711");

    data->wipePassword();
    data->wipePin();
    // The strings filled earlier are the test's own copies, which the wipes do not touch, so both
    // getters must be called again to see what the object still holds.
    data->getMainData(user, url, password, connection, extra);
    data->getExtendedData(id, pin);
    EXPECT_EQ(password, "");
    EXPECT_EQ(pin, "");
    EXPECT_EQ(id, "R1");

    std::string secret = "s3cr3t";
    const char* storage = secret.data();
    LoginData::wipe(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(storage[0], '\0');
}

TEST(SessionDescriptors, OnePerOfferedTradingSessionInOrder) {
    TradingSessionDesc demo("VRAX", "D1", "Demo", "demo desk", false);
    TradingSessionDesc real("VRAX", "R1", "Real", nullptr, true);
    // No length is passed to the factory; the closing null pointer ends the list. The null
    // description of the second entry comes back as "".
    TradingSessionDesc* offered[] = {&demo, &real, nullptr};
    auto collection = RefPtr<CZelSessionDescriptorCollection>::adopt(
        CZelSessionDescriptorCollectionFactory::create(offered));
    ASSERT_EQ(collection->size(), 2);
    // get hands the caller a reference of its own, which adopt releases at the end of the test.
    auto second = RefPtr<IZelSessionDescriptor>::adopt(collection->get(1));
    EXPECT_STREQ(second->getID(), "R1");
    EXPECT_STREQ(second->getName(), "Real");
    EXPECT_STREQ(second->getDescription(), "");
    EXPECT_TRUE(second->requiresPin());
    // An index just past the end, or below zero, gives null.
    EXPECT_EQ(collection->get(2), nullptr);
    EXPECT_EQ(collection->get(-1), nullptr);

    // A null list still gives a collection, an empty one, so callers need no null check for it.
    auto none = RefPtr<CZelSessionDescriptorCollection>::adopt(
        CZelSessionDescriptorCollectionFactory::create(nullptr));
    EXPECT_EQ(none->size(), 0);
}

namespace {

// A request that counts its references and has child requests of its own.
class CountedRequest : public IZelRequest {
public:
    explicit CountedRequest(std::string id) : m_id(std::move(id)) {}
    // The count starts at 0 and release never deletes, so the objects can live on the stack and
    // refs is exactly what others hold.
    int addRef() override { return ++refs; }
    int release() override { return --refs; }
    const char* getRequestID() override { return m_id.c_str(); }
    int getChildrenCount() override { return static_cast<int>(children.size()); }
    IZelRequest* getChildRequest(int index) override {
        IZelRequest* child = children.at(static_cast<std::size_t>(index));
        // The caller gets a reference it must release; a registry that forgot to would leave
        // group.refs above 0 in the test below.
        child->addRef();
        return child;
    }
    int refs = 0;
    std::vector<IZelRequest*> children;

private:
    std::string m_id;
};

// Made-up addresses with no object behind them: they work as long as the registry merely compares
// sessions and never calls through them.
IUserSession* const kTrade = reinterpret_cast<IUserSession*>(0x1000);
IUserSession* const kOther = reinterpret_cast<IUserSession*>(0x2000);

}  // namespace

TEST(PendingRequests, LegsAreRegisteredForTheSessionTheyWereSentOn) {
    CountedRequest leg1("leg-1"), leg2("leg-2"), inner("leg-3"), group("group"), parent("batch");
    group.children = {&inner};
    parent.children = {&leg1, &group, &leg2};
    // Optional, so that the registry can be destroyed in mid-test while the requests are still
    // there to be inspected.
    std::optional<Requests> requests;
    requests.emplace();
    requests->add(&parent, kTrade);
    // The batch holds leg-1, a group with leg-3 inside, and leg-2. Just the three requests without
    // children are registered, at whatever depth; the batch and the group are not, and keep no
    // reference.
    EXPECT_EQ(requests->size(), 3u);
    EXPECT_EQ(parent.refs, 0);
    EXPECT_EQ(group.refs, 0);
    EXPECT_EQ(requests->findAndRemove("batch", kTrade), nullptr);
    // Not from another session, and it stays waiting.
    EXPECT_EQ(requests->findAndRemove("leg-1", kOther), nullptr);
    IZelRequest* found = requests->findAndRemove("leg-1", kTrade);
    EXPECT_EQ(found, &leg1);
    // The registry's reference passed to the caller with the result, so this release brings leg1
    // from 1 to 0.
    found->release();
    EXPECT_EQ(requests->findAndRemove("leg-1", kTrade), nullptr);
    EXPECT_EQ(leg1.refs, 0);

    // The same id again replaces the waiting request and lets it go.
    CountedRequest again("leg-2");
    requests->add(&again, kTrade);
    EXPECT_EQ(leg2.refs, 0);
    EXPECT_EQ(again.refs, 1);
    // A request with an empty id is not registered, and no reference to it is kept.
    CountedRequest unnamed("");
    requests->add(&unnamed, kTrade);
    EXPECT_EQ(unnamed.refs, 0);
    // Three were added, leg-1 was taken out, and the replacement left the count alone: the new
    // leg-2 and leg-3 remain.
    EXPECT_EQ(requests->size(), 2u);

    // Destroying the registry lets every waiting request go.
    requests.reset();
    EXPECT_EQ(again.refs, 0);
    EXPECT_EQ(inner.refs, 0);
}
