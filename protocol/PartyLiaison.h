#pragma once

#include <string>

// Makes the parties text of outgoing MOX requests: one group naming the broker and the
// originating application,
//     [<broker party id>,C,13,<origination>,4]
// optionally followed by extra parties. The broker party id is a process-wide setting (the
// broker's internet domain name); the origination serves one parties text and is emptied by
// makeParties. A PartyLiaison is used by one thread; the setting may be read and changed from any.
class PartyLiaison {
public:
    // The broker party id used until setBrokerPartyID changes it.
    static constexpr const char* DEFAULT_BROKER_PARTY_ID = "broker.example";

    PartyLiaison();
    virtual ~PartyLiaison();

    // Null stores the empty text.
    void setOrigination(const char* origination);
    void resetOrigination();
    // The parties text, then the origination is emptied. extraParties are appended unchanged, with
    // no separator, when they are not null, not empty and well formed; otherwise left out.
    std::string makeParties(const char* extraParties);

    // Changes the broker party id. It must be a single item of the parties grammar: false, and no
    // change, for a null or empty id and for one that holds a blank, "," or "]".
    static bool setBrokerPartyID(const char* partyID);
    static std::string getBrokerPartyID();

private:
    std::string m_origination;
};
