/*
 * Turns bracketed parties text into party objects, and those into field groups for a message.
 * create parses the whole text into item texts first and replaces the parties only once that has
 * succeeded. toList walks the parties in order and has each build its own group through toGroup,
 * which nests the sub-parties as a list inside it.
 */
#include "protocol/fix/Parties.h"

#include "kwire/IFieldGroup.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "protocol/fix/FixGroupList.h"

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

// The end of the text counts as a delimiter, so the item scan in parsePartiesStr stops at the
// terminator.
bool endsItem(char c) { return c == '\0' || c == ' ' || c == ',' || c == ']'; }

}  // namespace

CSubParty::CSubParty(const char* subIDType, const char* subID)
    : m_subIDType(orEmpty(subIDType)), m_subID(orEmpty(subID)) {}

CParty::CParty(const char* partyID, const char* partyIDSource, const char* partyRole)
    : m_partyID(orEmpty(partyID)), m_partyIDSource(orEmpty(partyIDSource)), m_partyRole(orEmpty(partyRole)) {}

void CParty::setSubParty(const char* subIDType, const char* subID) {
    if (subIDType == nullptr) {
        return;
    }
    if (subID == nullptr) {
        m_subParties.erase(subIDType);
        return;
    }
    m_subParties[subIDType] = std::make_unique<CSubParty>(subIDType, subID);
}

IFieldGroup* CParty::toGroup(const IMessageFactory* factory) const {
    if (factory == nullptr) {
        return nullptr;
    }
    // The owner holds the group until release() hands it to the caller, so an exception while the
    // fields are set does not leak it.
    kwire::OwnedGroup group(factory->createGroup());
    group->setString(IFixDefs::FLDTAG_PARTYID, m_partyID.c_str());
    group->setString(IFixDefs::FLDTAG_PARTYID_SOURCE, m_partyIDSource.c_str());
    group->setString(IFixDefs::FLDTAG_PARTY_ROLE, m_partyRole.c_str());
    if (!m_subParties.empty()) {
        FixGroupList subIDs(factory);
        for (const auto& [type, subParty] : m_subParties) {
            subIDs.addTexts(IFixDefs::FLDTAG_PARTYSUBIDTYPE, type.c_str(), IFixDefs::FLDTAG_PARTYSUBID,
                            subParty->getSubID().c_str());
        }
        subIDs.attach(*group, IFixDefs::FLDTAG_NOPARTYSUBIDS);
    }
    return group.release();
}

CParties::CParties() = default;

CParties::~CParties() = default;

bool CParties::parsePartiesStr(const char* text, PartyGroups& groups) {
    groups.clear();
    if (text == nullptr || *text == '\0') {
        return false;
    }
    const char* p = text;
    for (;;) {
        while (*p == ' ') {
            ++p;
        }
        // Text of blanks alone also ends here and is well formed with no groups, while empty text
        // was refused above.
        if (*p == '\0') {
            return true;
        }
        if (*p != '[') {
            break;
        }
        ++p;
        std::vector<std::string> group;
        bool closed = false;
        // Each turn reads at most one item and the delimiter after it: "[A,D 1]" gives A, D and 1.
        // If the text ends first, closed stays false and the whole text is refused.
        while (!closed) {
            while (*p == ' ') {
                ++p;
            }
            if (*p == '\0') {
                break;
            }
            const char* start = p;
            while (!endsItem(*p)) {
                ++p;
            }
            // Two delimiters in a row leave p at start, so "[A,,B]" gives two items, not three.
            if (p != start) {
                group.emplace_back(start, p);
            }
            if (*p == ',') {
                ++p;
            } else if (*p == ']') {
                ++p;
                closed = true;
            } else if (*p == '\0') {
                break;
            }
            // a blank: the group goes on at the blank
        }
        if (!closed) {
            break;
        }
        groups.push_back(std::move(group));
    }
    // Groups read before the error are dropped too, so "[A,D,1] x" leaves nothing behind.
    groups.clear();
    return false;
}

bool CParties::checkPartiesString(const char* text) {
    PartyGroups groups;
    return parsePartiesStr(text, groups);
}

bool CParties::create(const char* text) {
    PartyGroups groups;
    if (!parsePartiesStr(text, groups)) {
        return false;
    }
    clear();
    for (const auto& items : groups) {
        if (items.size() < 3) {
            continue;
        }
        auto party = std::make_unique<CParty>(items[0].c_str(), items[1].c_str(), items[2].c_str());
        // The text puts the sub id before its type, while setSubParty takes the type first, hence
        // k + 1 before k. Five items give one pair, at k = 3; with six, k = 5 fails 6 < 6 and the
        // last item is left out. When a type repeats within a group, the later pair wins.
        for (size_t k = 3; k + 1 < items.size(); k += 2) {
            party->setSubParty(items[k + 1].c_str(), items[k].c_str());
        }
        m_parties.push_back(std::move(party));
    }
    return true;
}

void CParties::addParty(CParty* party) {
    if (party != nullptr) {
        m_parties.emplace_back(party);
    }
}

void CParties::clear() { m_parties.clear(); }

const CParty* CParties::getParty(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_parties.size()) {
        return nullptr;
    }
    return m_parties[static_cast<size_t>(index)].get();
}

IFieldGroupList* CParties::toList(const IMessageFactory* factory) const {
    if (factory == nullptr || m_parties.empty()) {
        return nullptr;
    }
    FixGroupList list(factory);
    for (const auto& party : m_parties) {
        kwire::OwnedGroup group(party->toGroup(factory));
        list.add(group.get());
    }
    return list.detach();
}
