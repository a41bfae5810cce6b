// The parties text of MOX trade-session requests on arbitrary text: its parser, the parties made
// from it and their groups on the wire, and the parties text the library writes around it.
// Input: the parties text, then optionally a NUL and a broker party id to try. Checks:
// - the parser's verdict and groups against an independent reading (after blanks, each group runs
//   from a '[' to the next ']' and its items are the non-empty runs between blanks and commas;
//   anything else where a group should start, or a group never closed, fails the whole text);
// - the parties: one per group of three items or more, its sub-parties the last sub id given for
//   each sub-id type, in type order, and the same on the wire (the groups toList writes);
// - the broker party id is taken exactly when it is one item, and the parties text the library
//   writes, with the input as extra parties, reads back as the broker's group followed by the
//   input's groups when the input is well formed, and the broker's group alone otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/IFieldGroup.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/Owned.h"
#include "protocol/PartyLiaison.h"
#include "protocol/fix/Parties.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

bool readGroups(const std::string& text, PartyGroups& groups) {
    groups.clear();
    if (text.empty()) {
        return false;
    }
    std::size_t at = 0;
    for (;;) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos) {
            return true;
        }
        const std::size_t close = text.find(']', at);
        if (text[at] != '[' || close == std::string::npos) {
            groups.clear();
            return false;
        }
        std::vector<std::string> items;
        std::size_t from = at + 1;
        while (from < close) {
            std::size_t end = text.find_first_of(" ,", from);
            if (end == std::string::npos || end > close) {
                end = close;
            }
            if (end > from) {
                items.push_back(text.substr(from, end - from));
            }
            from = end + 1;
        }
        groups.push_back(std::move(items));
        at = close + 1;
    }
}

bool same(const char* text, const std::string& expected) { return text != nullptr && expected == text; }

// The parties of groups, each as its id, source, role and sub-parties by type.
struct Party {
    std::string id, source, role;
    std::map<std::string, std::string> subIDs;
};

std::vector<Party> partiesOf(const PartyGroups& groups) {
    std::vector<Party> parties;
    for (const auto& items : groups) {
        if (items.size() < 3) {
            continue;
        }
        Party party{items[0], items[1], items[2], {}};
        for (std::size_t k = 3; k + 1 < items.size(); k += 2) {
            party.subIDs[items[k + 1]] = items[k];
        }
        parties.push_back(std::move(party));
    }
    return parties;
}

void checkParties(const CParties& made, const std::vector<Party>& expected) {
    if (made.getPartyCount() != static_cast<int>(expected.size()) ||
        made.getParty(made.getPartyCount()) != nullptr) {
        fail();
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CParty* party = made.getParty(static_cast<int>(i));
        const Party& want = expected[i];
        if (party == nullptr || party->getPartyID() != want.id || party->getPartyIDSource() != want.source ||
            party->getPartyRole() != want.role || party->getSubParties().size() != want.subIDs.size()) {
            fail();
        }
        auto sub = want.subIDs.begin();
        for (const auto& [type, subParty] : party->getSubParties()) {
            if (type != sub->first || subParty->getSubIDType() != sub->first || subParty->getSubID() != sub->second) {
                fail();
            }
            ++sub;
        }
    }
    kwire::OwnedGroupList list(made.toList(kwire::messageFactory()));
    if (expected.empty() != (list == nullptr) || (list && list->size() != expected.size())) {
        fail();
    }
    for (std::size_t i = 0; list && i < expected.size(); ++i) {
        const IFieldGroup* group = list->at(i);
        const Party& want = expected[i];
        if (group == nullptr || !same(group->getString(IFixDefs::FLDTAG_PARTYID), want.id) ||
            !same(group->getString(IFixDefs::FLDTAG_PARTYID_SOURCE), want.source) ||
            !same(group->getString(IFixDefs::FLDTAG_PARTY_ROLE), want.role)) {
            fail();
        }
        const IFieldGroupList* subIDs = group->getGroupList(IFixDefs::FLDTAG_NOPARTYSUBIDS);
        if (want.subIDs.empty() != (subIDs == nullptr) || (subIDs && subIDs->size() != want.subIDs.size())) {
            fail();
        }
        std::size_t k = 0;
        for (const auto& [type, id] : want.subIDs) {
            const IFieldGroup* sub = subIDs->at(k++);
            if (sub == nullptr || !same(sub->getString(IFixDefs::FLDTAG_PARTYSUBIDTYPE), type) ||
                !same(sub->getString(IFixDefs::FLDTAG_PARTYSUBID), id)) {
                fail();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string text = input.substr(0, nul);
    std::string broker = nul == std::string::npos ? std::string() : input.substr(nul + 1);
    broker.resize(std::strlen(broker.c_str()));

    PartyGroups groups;
    PartyGroups expected;
    const bool valid = readGroups(text, expected);
    if (CParties::parsePartiesStr(text.c_str(), groups) != valid || groups != expected ||
        CParties::checkPartiesString(text.c_str()) != valid) {
        fail();
    }
    CParties parties;
    parties.addParty(new CParty("kept", "C", "1"));
    if (parties.create(text.c_str()) != valid) {
        fail();
    }
    checkParties(parties, valid ? partiesOf(expected) : std::vector<Party>{Party{"kept", "C", "1", {}}});

    // The text the library writes, with the input as extra parties, for the broker id tried.
    const bool single = !broker.empty() && broker.find_first_of(" ,]") == std::string::npos;
    if (PartyLiaison::setBrokerPartyID(broker.c_str()) != single) {
        fail();
    }
    const std::string brokerID = PartyLiaison::getBrokerPartyID();
    if (brokerID != (single ? broker : std::string(PartyLiaison::DEFAULT_BROKER_PARTY_ID))) {
        fail();
    }
    PartyLiaison liaison;
    liaison.setOrigination("app1");
    const std::string written = liaison.makeParties(text.c_str());
    PartyGroups back;
    if (!readGroups(written, back) || back.empty() ||
        back[0] != std::vector<std::string>{brokerID, "C", "13", "app1", "4"}) {
        fail();
    }
    back.erase(back.begin());
    if (back != (valid ? expected : PartyGroups{})) {
        fail();
    }
    PartyLiaison::setBrokerPartyID(PartyLiaison::DEFAULT_BROKER_PARTY_ID);
    return 0;
}
