/*
 * Checks the text form of parties, bracketed groups such as "[id,source,role,subid,type]", on its
 * way from characters to wire groups. The static parser is tested first, then CParties::create,
 * which builds CParty objects from the parsed groups, then edits to sub-parties, and last toList,
 * which writes the collection through a factory. describe() flattens a collection into strings, so
 * that whole states can be compared in one expectation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/Owned.h"
#include "protocol/fix/Parties.h"
#include "tests/fix/WireSession.h"

namespace {

using Groups = PartyGroups;

// Blanks and commas both separate items, and a run of them makes no empty item, so "[a,,b,c]" has
// three. Inside a group '[' is an ordinary character, while outside one only blanks may stand.
// Blank text is well formed with no groups, but empty text and null are ill formed.
TEST(PartiesText, ParsesByTheGrammarAndRefusesWhatStandsOutsideAGroup) {
    const struct {
        const char* text;
        std::optional<Groups> groups;  // nullopt: ill formed
    } cases[] = {
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"   ", Groups{}},
        {"  [a,b,c]  ", Groups{{"a", "b", "c"}}},
        {"[a b c]", Groups{{"a", "b", "c"}}},
        {"[a, b ,c]", Groups{{"a", "b", "c"}}},
        {"[a,,b,c]", Groups{{"a", "b", "c"}}},
        {"[ ,a,b,c, ]", Groups{{"a", "b", "c"}}},
        {"[a,b]", Groups{{"a", "b"}}},
        {"[]", Groups{{}}},
        {"[a,b,c][d,e,f]", Groups{{"a", "b", "c"}, {"d", "e", "f"}}},
        {" [a,b,c]  [d,e,f] ", Groups{{"a", "b", "c"}, {"d", "e", "f"}}},
        {"[a[b,c,d]", Groups{{"a[b", "c", "d"}}},
        {"[broker.example,C,13,zel2,4]", Groups{{"broker.example", "C", "13", "zel2", "4"}}},
        {"x[a,b,c]", std::nullopt},
        {"[a,b,c]x", std::nullopt},
        {"[a,b,c", std::nullopt},
        {"[a,b,c ", std::nullopt},
        {"[", std::nullopt},
        {"[a,b,c]]", std::nullopt},
        {"a,b,c", std::nullopt},
        {"\t[a,b,c]", std::nullopt},  // only ' ' is a blank
    };
    for (const auto& c : cases) {
        const std::string what = c.text ? std::string("'") + c.text + "'" : "null";
        // The stale entry shows that the parser empties its output even when it refuses the text:
        // the ill-formed cases expect no groups at all.
        Groups groups{{"stale"}};
        const bool ok = CParties::parsePartiesStr(c.text, groups);
        EXPECT_EQ(ok, c.groups.has_value()) << what;
        EXPECT_EQ(CParties::checkPartiesString(c.text), ok) << what;
        EXPECT_EQ(groups, c.groups.value_or(Groups{})) << what;
    }
}

// A party as text: "id/source/role" then " type=subid" per sub-party in type order.
std::vector<std::string> describe(const CParties& parties) {
    // Relies on getParty giving a non-null party for each index below getPartyCount.
    std::vector<std::string> out;
    for (int i = 0; i < parties.getPartyCount(); ++i) {
        const CParty* party = parties.getParty(i);
        std::string text = party->getPartyID() + "/" + party->getPartyIDSource() + "/" + party->getPartyRole();
        for (const auto& [type, sub] : party->getSubParties()) {
            text += " " + type + "=" + sub->getSubID();
        }
        out.push_back(text);
    }
    return out;
}

// The first three items become id, source and role, and the rest are read in pairs of sub-id and
// type. In "[a,b,c,d,e,f,g]" d gets type e and f gets type g, while the lone d of "[a,b,c,d]" has
// no type and is dropped. When a type comes twice, the later sub-id stays. A group of fewer than
// three items makes no party, yet create still succeeds.
TEST(PartiesText, CreateMakesPartiesOfGroupsOfThreeItemsOrMore) {
    using Parties = std::vector<std::string>;
    const struct {
        const char* text;
        Parties parties;
    } cases[] = {
        {" [a,b,c] ", {"a/b/c"}},
        {"[a,b]", {}},
        {"   ", {}},
        {"[a,b,c,d]", {"a/b/c"}},
        {"[a,b,c,d,e,f,g]", {"a/b/c e=d g=f"}},
        {"[a,b,c,s1,t,s2,t]", {"a/b/c t=s2"}},
        {"[a,b,c,s1,z,s2,m]", {"a/b/c m=s2 z=s1"}},
        {"[a,b,c][d,e,f]", {"a/b/c", "d/e/f"}},
        {"[a,b,c] [d,e,f]", {"a/b/c", "d/e/f"}},
        {"[a[b,c,d]", {"a[b/c/d"}},
        {"[broker.example,C,13,zel2,4]", {"broker.example/C/13 4=zel2"}},
    };
    for (const auto& c : cases) {
        CParties parties;
        // A party is already present, so the comparison also proves that a successful create
        // replaces the old contents, even when the text yields no party.
        parties.addParty(new CParty("earlier", "x", "y"));
        EXPECT_TRUE(parties.create(c.text)) << c.text;
        EXPECT_EQ(describe(parties), c.parties) << c.text;
    }

    CParties kept;
    ASSERT_TRUE(kept.create("[a,b,c]"));
    // A refused text must leave the earlier parties untouched. The cast gives the null the same
    // type as the literals, without which the element type of the list could not be deduced.
    for (const char* bad : {"[a,b,c", "x", "", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(kept.create(bad));
        EXPECT_EQ(describe(kept), std::vector<std::string>{"a/b/c"});
    }
    // Adding null is ignored, and an index equal to the count answers null.
    kept.addParty(nullptr);
    EXPECT_EQ(kept.getPartyCount(), 1);
    EXPECT_EQ(kept.getParty(1), nullptr);
    kept.clear();
    EXPECT_EQ(kept.getPartyCount(), 0);
}

TEST(PartiesText, SubPartiesAreReplacedAndRemovedByType) {
    CParties parties;
    // The pointer is still used after addParty: the edits below show up in the collection, so it
    // holds this very object and not a copy.
    auto* party = new CParty("a", "b", "c");
    parties.addParty(party);
    party->setSubParty("4", "zel2");
    party->setSubParty("4", "other");
    party->setSubParty("2", "desk");
    EXPECT_EQ(describe(parties), std::vector<std::string>{"a/b/c 2=desk 4=other"});
    // A null sub-id removes the entry of that type and does nothing when there is none, as with
    // "9". A null type is ignored.
    party->setSubParty("4", nullptr);
    party->setSubParty(nullptr, "ignored");
    party->setSubParty("9", nullptr);
    EXPECT_EQ(describe(parties), std::vector<std::string>{"a/b/c 2=desk"});
}

using PartyGroupsOnTheWire = WireSession;

TEST_F(PartyGroupsOnTheWire, PartiesAreWrittenAsGroupsWithSubIdsInTypeOrder) {
    CParties parties;
    // The sub-ids are given with type 4 before type 2, so the dump shows that they are sorted on
    // writing. The second party has none and gets no NoPartySubIDs field.
    ASSERT_TRUE(parties.create("[broker.example,C,13,zel2,4,desk,2][app,D,3]"));
    // Declared before the holder, the list is destroyed after it.
    kwire::OwnedGroupList list(parties.toList(factory()));
    ASSERT_NE(list, nullptr);
    kwire::OwnedGroup holder(factory()->createGroup());
    holder->setGroupList("Parties", list.get());
    EXPECT_EQ(kwire::dumpMessage(holder.get()),
              "group\n"
              "  Parties = list [2]\n"
              "    [0] group\n"
              "      PartyID = text \"broker.example\"\n"
              "      PartyIDSource = text \"C\"\n"
              "      PartyRole = text \"13\"\n"
              "      NoPartySubIDs = list [2]\n"
              "        [0] group\n"
              "          PartySubIDType = text \"2\"\n"
              "          PartySubID = text \"desk\"\n"
              "        [1] group\n"
              "          PartySubIDType = text \"4\"\n"
              "          PartySubID = text \"zel2\"\n"
              "    [1] group\n"
              "      PartyID = text \"app\"\n"
              "      PartyIDSource = text \"D\"\n"
              "      PartyRole = text \"3\"\n");

    // Without a factory, or without any party, there is no list to write, and the result is null,
    // not an empty list.
    EXPECT_EQ(parties.toList(nullptr), nullptr);
    EXPECT_EQ(CParties().toList(factory()), nullptr);
    EXPECT_EQ(CParty("a", "b", "c").toGroup(nullptr), nullptr);
}

}  // namespace
