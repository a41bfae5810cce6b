#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class IFieldGroup;
class IFieldGroupList;
class IMessageFactory;

// The parties text of MOX trade-session requests and the parties it names.
//
// Grammar: blanks, then zero or more groups, each followed by blanks; the text must not be empty.
// A group is "[" items "]"; items are separated by "," or blanks in any mix, and empty items are
// dropped; an item is a run of characters other than the end of the text, blank, "," and "]" (a
// "[" inside a group is an ordinary character). Only ' ' is a blank. A group's items are PartyID,
// PartyIDSource, PartyRole, then pairs of PartySubID and PartySubIDType; a group of fewer than
// three items names no party and an unpaired last item is ignored.
//
// Built and used by one thread; the static operations keep no state.
using PartyGroups = std::vector<std::vector<std::string>>;

// One sub-party: a sub id and its sub-id type.
class CSubParty {
public:
    // Null texts are taken as empty.
    CSubParty(const char* subIDType, const char* subID);

    const std::string& getSubIDType() const { return m_subIDType; }
    const std::string& getSubID() const { return m_subID; }

private:
    std::string m_subIDType;
    std::string m_subID;
};

// One party: id, id source, role, and at most one sub-party per sub-id type, kept in ascending
// byte order of the type.
class CParty {
public:
    // Null texts are taken as empty.
    CParty(const char* partyID, const char* partyIDSource, const char* partyRole);

    // A null type changes nothing; a null sub id removes the sub-party of that type; otherwise
    // the sub-party of that type becomes (subIDType, subID).
    void setSubParty(const char* subIDType, const char* subID);

    const std::string& getPartyID() const { return m_partyID; }
    const std::string& getPartyIDSource() const { return m_partyIDSource; }
    const std::string& getPartyRole() const { return m_partyRole; }
    // The sub-parties by type.
    const std::map<std::string, std::unique_ptr<CSubParty>>& getSubParties() const { return m_subParties; }

    // A new party group (FLDTAG_PARTYID, FLDTAG_PARTYID_SOURCE, FLDTAG_PARTY_ROLE, then the
    // FLDTAG_NOPARTYSUBIDS list in ascending type order, left out when there is no sub-party),
    // owned by the caller (ConnectionManagerEx::freeObject); null for a null factory.
    IFieldGroup* toGroup(const IMessageFactory* factory) const;

private:
    std::string m_partyID;
    std::string m_partyIDSource;
    std::string m_partyRole;
    std::map<std::string, std::unique_ptr<CSubParty>> m_subParties;
};

// The parties of one parties text, in order, owned.
class CParties {
public:
    CParties();
    ~CParties();
    CParties(const CParties&) = delete;
    CParties& operator=(const CParties&) = delete;

    // Parses text into groups of item texts; true when the whole text is well formed. groups is
    // emptied first, and emptied again on failure.
    static bool parsePartiesStr(const char* text, PartyGroups& groups);
    // What parsePartiesStr gives, keeping nothing.
    static bool checkPartiesString(const char* text);

    // Replaces the parties with those of text when it is well formed (true, also when no group
    // names a party); otherwise false, and the parties stay as they were.
    bool create(const char* text);
    // Appends party and takes ownership; null changes nothing.
    void addParty(CParty* party);
    void clear();

    int getPartyCount() const { return static_cast<int>(m_parties.size()); }
    // The party at index, owned by this object; null outside 0 to getPartyCount() - 1.
    const CParty* getParty(int index) const;

    // A new list of one party group per party, in order, owned by the caller
    // (ConnectionManagerEx::freeObject); null for a null factory or when there is no party.
    IFieldGroupList* toList(const IMessageFactory* factory) const;

private:
    std::vector<std::unique_ptr<CParty>> m_parties;
};
