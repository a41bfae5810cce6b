/*
 * Builds grouped order commands from nested maps and compares the resulting request tree, or the
 * refusal text, with exact strings. The parent map's Command picks the kind of group, and the
 * child maps supply its members. A test passes the parent to build, then reads the returned
 * request through tree, flat and child, or lastError when the result is null. The helpers order
 * and member give valid members, so whatever a test adds or leaves out decides the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/orders/OrderFixture.h"

namespace {

using OrderGroups = OrderFixture;

RefPtr<ValueMap> order(const char* account, const char* offer) {
    return OrderFixture::makeMap({{Command, "CreateOrder"}, {OrderType, "OM"}, {OfferID, offer},
                                  {AccountID, account}, {BuySell, "B"}, {Amount, "100"}});
}
// Expected text for the map that order makes from the same two arguments, with Amount 100 going
// out as Quantity=100. It holds no contingency tag, so the caller appends what the group adds,
// such as |CONTINGENCY_TYPE=1 inside an OCO.
std::string sent(const char* account, const char* offer) {
    return std::string("34|Stage=O|OfferID=") + offer + "|AcctID=" + account +
           "|BuySell=B|Quantity=100";
}
// A member of a join sets no Command of its own: it names an order by id, and the parent's Command
// says what happens to it.
RefPtr<ValueMap> member(const char* orderID) {
    return OrderFixture::makeMap({{OrderID, orderID}, {AccountID, "A1"}});
}

// Both halves use children of the same form, so the tag can only come from the parent's Command.
// The parent prints as a bare 34, which means it carries no tag itself.
TEST_F(OrderGroups, AnOcoTagsEachOrderWithType1AndABatchWithType0) {
    auto oco = makeMap({{Command, "CreateOCO"}}, {order("A1", "1"), order("A1", "2")});
    RefPtr<CommandRequest> request = build(oco.get());
    ASSERT_TRUE(request) << lastError();
    EXPECT_EQ(tree(*request), "34[" + sent("A1", "1") + "|CONTINGENCY_TYPE=1;" + sent("A1", "2") +
                                  "|CONTINGENCY_TYPE=1]");

    auto batch = makeMap({{Command, "CreateOrder"}}, {order("A1", "1"), order("A2", "2")});
    request = build(batch.get());
    ASSERT_TRUE(request) << lastError();
    EXPECT_EQ(tree(*request), "34[" + sent("A1", "1") + "|CONTINGENCY_TYPE=0;" + sent("A2", "2") +
                                  "|CONTINGENCY_TYPE=0]");
}

// The parent's type fills in for a child that sets none and does not overwrite one that does: the
// first child's 3 survives in a group of type 1, while the second child receives the 1.
TEST_F(OrderGroups, AChildKeepsAContingencyTypeOfItsOwn) {
    auto entry = makeMap({{Command, "CreateOrder"}, {OrderType, "LE"}, {OfferID, "1"},
                          {AccountID, "A1"}, {BuySell, "B"}, {Amount, "1"}, {Rate, "1.1"},
                          {ContingencyGroupType, 3}});
    // The lower-case spelling builds the same group as CreateOCO, so this command is matched
    // without regard to case, unlike the names of the order rules.
    auto oco = makeMap({{Command, "createoco"}}, {entry, order("A1", "2")});
    RefPtr<CommandRequest> request = build(oco.get());
    ASSERT_TRUE(request) << lastError();
    EXPECT_EQ(flat(*child(*request, 0)),
              "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1|Rate=1.1|Side=-1|"
              "CONTINGENCY_TYPE=3");
    EXPECT_EQ(flat(*child(*request, 1)), sent("A1", "2") + "|CONTINGENCY_TYPE=1");
}

TEST_F(OrderGroups, BatchesOfOtherCommandsAndTheirRefusals) {
    auto deletes = makeMap({{Command, "DeleteOrder"}},
                           {makeMap({{Command, "DeleteOrder"}, {OrderID, "O1"}}),
                            makeMap({{Command, "DeleteOrder"}, {OrderID, "O2"}})});
    RefPtr<CommandRequest> request = build(deletes.get());
    ASSERT_TRUE(request) << lastError();
    EXPECT_EQ(tree(*request), "19[19|OrderID=O1|CONTINGENCY_TYPE=0;19|OrderID=O2|CONTINGENCY_TYPE=0]");

    // Margin requirements take no children.
    auto margins = makeMap({{Command, "UpdateMarginRequirements"}}, {order("A1", "1")});
    request = build(margins.get());
    ASSERT_TRUE(request);
    // No brackets follow the number: the child was left out of the request, and its presence was
    // not an error.
    EXPECT_EQ(tree(*request), "138");

    // Each row gives the second child of a CreateOrder batch and the error it must cause. The
    // DeleteOrder row has its OrderID, so only the mismatch with the parent's command can refuse
    // it. The last row lacks the Rate that type O requires and OM does not.
    struct Refusal {
        const char* what;
        RefPtr<ValueMap> second;
        const char* error;
    } refusals[] = {
        {"a command of another kind", makeMap({{Command, "DeleteOrder"}, {OrderID, "O1"}}),
         "Command 'DeleteOrder' cannot be sent in a group of 'CreateOrder'."},
        {"an unknown command", makeMap({{Command, "Foo"}}), "Command 'Foo' does not exist."},
        {"no command", makeMap({{OrderID, "O1"}}),
         "The required parameter 'Command' must be specified"},
        {"a refused order", makeMap({{Command, "CreateOrder"}, {OrderType, "O"}, {OfferID, "1"},
                                     {AccountID, "A1"}, {BuySell, "B"}, {Amount, "1"}}),
         "The required parameter 'Rate' must be specified"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // The first order is valid, so a null result shows that one bad member refuses the whole
        // batch.
        auto batch = makeMap({{Command, "CreateOrder"}}, {order("A1", "1"), r.second});
        EXPECT_FALSE(build(batch.get()));
        EXPECT_EQ(lastError(), r.error);
    }
}

// The refusal text is the one for a child without a Command, so the group finds no usable command
// in a ForeignValueMap.
TEST_F(OrderGroups, AForeignChildMapRefusesTheGroup) {
    auto foreign = RefPtr<ForeignValueMap>::adopt(new ForeignValueMap());
    auto batch = makeMap({{Command, "CreateOrder"}}, {order("A1", "1")});
    batch->appendChild(foreign.get());
    EXPECT_FALSE(build(batch.get()));
    EXPECT_EQ(lastError(), "The required parameter 'Command' must be specified");
}

// The first child is the primary and goes out untagged. The others get type 2 and a PRIMARY_QID
// that holds the primary's request id.
TEST_F(OrderGroups, AnOtoLinksEveryFollowerToThePrimaryOrder) {
    auto oto = makeMap({{Command, "CreateOTO"}},
                       {order("A1", "1"), order("A1", "2"), order("A1", "3")});
    RefPtr<CommandRequest> request = build(oto.get());
    ASSERT_TRUE(request) << lastError();
    ASSERT_EQ(request->getChildrenCount(), 3);
    // The id belongs to this one built request, so the expected texts below are put together from
    // it instead of being fixed strings.
    const std::string primary = child(*request, 0)->getRequestID();
    EXPECT_EQ(flat(*child(*request, 0)), sent("A1", "1"));
    EXPECT_EQ(flat(*child(*request, 1)), sent("A1", "2") + "|CONTINGENCY_TYPE=2|PRIMARY_QID=" + primary);
    EXPECT_EQ(flat(*child(*request, 2)), sent("A1", "3") + "|CONTINGENCY_TYPE=2|PRIMARY_QID=" + primary);
    // Were the two ids equal, the checks above could not tell a link to the primary from a link to
    // the group.
    EXPECT_NE(primary, request->getRequestID());
}

TEST_F(OrderGroups, AnOtoWithARefusedFollowerIsRefusedWhole) {
    auto bad = makeMap({{Command, "CreateOrder"}, {OrderType, "ZZ"}});
    auto oto = makeMap({{Command, "CreateOTO"}}, {order("A1", "1"), bad, order("A1", "3")});
    const kwire::RequestIdCounts before = kwire::requestIdCounts();
    EXPECT_FALSE(build(oto.get()));
    EXPECT_EQ(lastError(), "Order type 'ZZ' does not exist.");
    // Valid orders stand on both sides of the bad one; an id taken for either of them during the
    // failed build must have been released again.
    EXPECT_EQ(kwire::requestIdCounts().live, before.live);
}

// Groups are sent as their leaf requests: a primary that is a group is named by its first leaf,
// and a follower that is a group is linked through its first child.
TEST_F(OrderGroups, AnOtoOfGroupsLinksThroughTheFirstLeaves) {
    // The offer numbers show the place in the tree: 1 and 2 are the primary group's leaves, 3 and
    // 4 the follower's, so the expected link runs from offer 3 to offer 1.
    auto primaryOco = makeMap({{Command, "CreateOCO"}}, {order("A1", "1"), order("A1", "2")});
    auto followerOco = makeMap({{Command, "CreateOCO"}}, {order("A1", "3"), order("A1", "4")});
    auto oto = makeMap({{Command, "CreateOTO"}}, {primaryOco, followerOco});
    RefPtr<CommandRequest> request = build(oto.get());
    ASSERT_TRUE(request) << lastError();
    const std::string primaryLeaf = child(*child(*request, 0), 0)->getRequestID();
    RefPtr<CommandRequest> follower = child(*request, 1);
    // The leaf keeps type 1 from its own OCO and gains just the PRIMARY_QID; the type 2 of a plain
    // follower does not replace it.
    EXPECT_EQ(flat(*child(*follower, 0)),
              sent("A1", "3") + "|CONTINGENCY_TYPE=1|PRIMARY_QID=" + primaryLeaf);
    EXPECT_EQ(flat(*child(*follower, 1)), sent("A1", "4") + "|CONTINGENCY_TYPE=1");
}

// Three members give two children: A is set aside as the primary, and its OrderID becomes the
// CONTINGENCY_ID in the requests for B and C.
TEST_F(OrderGroups, JoiningANewGroupOfType2MakesTheFirstOrderItsPrimary) {
    for (TestValue type : {TestValue{ContingencyGroupType, 2}, TestValue{ContingencyGroupType, "2"}}) {
        auto join = makeMap({{Command, "JoinToNewContingencyGroup"}, type},
                            {member("A"), member("B"), member("C")});
        RefPtr<CommandRequest> request = build(join.get());
        ASSERT_TRUE(request) << lastError();
        EXPECT_EQ(tree(*request),
                  "131[131|CONTINGENCY_TYPE=2|AcctID=A1|OrderID=B|CONTINGENCY_ID=A;"
                  "131|CONTINGENCY_TYPE=2|AcctID=A1|OrderID=C|CONTINGENCY_ID=A]");
    }
}

// No order is set aside here, so two members give two children. For an existing group the parent's
// ContingencyID is copied into both; a new group of type 1 has no id to send, and the field is
// absent.
TEST_F(OrderGroups, JoiningAnExistingGroupOrANewGroupOfType1JoinsEveryOrder) {
    auto existing = makeMap({{Command, "JoinToExistingContingencyGroup"}, {ContingencyID, "G"},
                             {ContingencyGroupType, 1}},
                            {member("A"), member("B")});
    RefPtr<CommandRequest> request = build(existing.get());
    ASSERT_TRUE(request) << lastError();
    EXPECT_EQ(tree(*request), "131[131|CONTINGENCY_ID=G|CONTINGENCY_TYPE=1|AcctID=A1|OrderID=A;"
                              "131|CONTINGENCY_ID=G|CONTINGENCY_TYPE=1|AcctID=A1|OrderID=B]");

    auto fresh = makeMap({{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, 1}},
                         {member("A"), member("B")});
    request = build(fresh.get());
    ASSERT_TRUE(request) << lastError();
    EXPECT_EQ(tree(*request), "131[131|CONTINGENCY_TYPE=1|AcctID=A1|OrderID=A;"
                              "131|CONTINGENCY_TYPE=1|AcctID=A1|OrderID=B]");
}

// A join that cannot be made is refused with a text that names what it lacks; it is never sent
// as another command.
TEST_F(OrderGroups, AJoinThatCannotBeMadeNamesWhatItLacks) {
    // This map has the OrderID and AccountID that its own command requires, so it would be valid
    // alone. Inside a join without a group type it must still lead to the refusal.
    const auto removal =
        makeMap({{Command, "RemoveFromContingencyGroup"}, {OrderID, "O1"}, {AccountID, "A1"}});
    // Each map is a join with one thing missing or malformed. In the row with type 3, the single
    // member A becomes the primary and nothing is left to join; type 1 accepts a single member.
    struct Case {
        const char* what;
        RefPtr<ValueMap> map;
        const char* error;
    } cases[] = {
        {"a member without an order",
         makeMap({{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, 1}},
                 {member("A"), makeMap({{AccountID, "A1"}})}),
         "The required parameter 'OrderID' must be specified"},
        {"a member without an account",
         makeMap({{Command, "JoinToExistingContingencyGroup"}, {ContingencyID, "G"},
                  {ContingencyGroupType, 1}},
                 {makeMap({{OrderID, "B"}})}),
         "The required parameter 'AccountID' must be specified"},
        {"a primary order without its id",
         makeMap({{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, 2}},
                 {makeMap({{AccountID, "A1"}}), member("B")}),
         "The required parameter 'OrderID' must be specified"},
        {"a primary group of one order",
         makeMap({{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, 3}}, {member("A")}),
         "Command 'JoinToNewContingencyGroup' needs at least one order to join besides the "
         "primary order."},
        {"an existing group without its id",
         makeMap({{Command, "JoinToExistingContingencyGroup"}, {ContingencyGroupType, 1}},
                 {member("A")}),
         "The required parameter 'ContingencyID' must be specified"},
        {"a join without a group type",
         makeMap({{Command, "JoinToNewContingencyGroup"}}, {member("A"), member("B")}),
         "The required parameter 'ContingencyGroupType' must be specified"},
        {"a join without a group type, of commands of their own",
         makeMap({{Command, "JoinToNewContingencyGroup"}}, {removal}),
         "The required parameter 'ContingencyGroupType' must be specified"},
        {"an existing group without a group type",
         makeMap({{Command, "JoinToExistingContingencyGroup"}, {ContingencyID, "G"}},
                 {member("A")}),
         "The required parameter 'ContingencyGroupType' must be specified"},
        {"a group type that is no number",
         makeMap({{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, "abc"}},
                 {member("A"), member("B")}),
         "The parameter 'ContingencyGroupType' must be a whole number."},
        {"a group type that is no whole number",
         makeMap({{Command, "JoinToExistingContingencyGroup"}, {ContingencyID, "G"},
                  {ContingencyGroupType, 1.5}},
                 {member("A")}),
         "The parameter 'ContingencyGroupType' must be a whole number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(build(c.map.get()));
        EXPECT_EQ(lastError(), c.error);
    }

    // A child map of another implementation names no order.
    auto withForeign = makeMap({{Command, "JoinToExistingContingencyGroup"}, {ContingencyID, "G"},
                                {ContingencyGroupType, 1}},
                               {member("A")});
    withForeign->appendChild(RefPtr<ForeignValueMap>::adopt(new ForeignValueMap()).get());
    EXPECT_FALSE(build(withForeign.get()));
    // The foreign map yields neither id. AccountID is the one reported, and it also stands before
    // OrderID in the child list of the join rules.
    EXPECT_EQ(lastError(), "The required parameter 'AccountID' must be specified");

    // A group type given as a whole number in text or as a double is a number.
    auto asDouble = makeMap({{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, 1.0}},
                            {member("A")});
    // One member is enough because 1.0 counts as type 1, which sets no primary aside. The 1.5 in
    // the table above is refused.
    ASSERT_TRUE(build(asDouble.get())) << lastError();
}

}  // namespace
