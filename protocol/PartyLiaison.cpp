/*
 * Writes the parties text from the process-wide broker id and this object's origination, which
 * lasts for one text. The id sits behind a mutex and is handed out as a copy, so a change on
 * another thread cannot disturb a text being built.
 */
#include "protocol/PartyLiaison.h"

#include <cstring>
#include <mutex>

#include "protocol/fix/Parties.h"

namespace {

struct BrokerPartyID {
    std::mutex mutex;
    std::string value{PartyLiaison::DEFAULT_BROKER_PARTY_ID};
};

BrokerPartyID& brokerPartyID() {
    static BrokerPartyID instance;
    return instance;
}

}  // namespace

PartyLiaison::PartyLiaison() = default;

PartyLiaison::~PartyLiaison() = default;

void PartyLiaison::setOrigination(const char* origination) { m_origination = origination ? origination : ""; }

void PartyLiaison::resetOrigination() { m_origination.clear(); }

std::string PartyLiaison::makeParties(const char* extraParties) {
    bool useExtra = false;
    if (extraParties != nullptr && *extraParties != '\0') {
        // Parsed only to check the form; scratch is dropped and the caller's text is appended as
        // it came.
        CParties scratch;
        useExtra = scratch.create(extraParties);
    }
    // With the default id and origination "zel2" this gives [broker.example,C,13,zel2,4]; a second
    // call without setOrigination gives [broker.example,C,13,,4].
    std::string text = "[" + getBrokerPartyID() + ",C,13," + m_origination + ",4]";
    m_origination.clear();
    if (useExtra) {
        text += extraParties;
    }
    return text;
}

bool PartyLiaison::setBrokerPartyID(const char* partyID) {
    if (partyID == nullptr || *partyID == '\0' || std::strpbrk(partyID, " ,]") != nullptr) {
        return false;
    }
    BrokerPartyID& setting = brokerPartyID();
    std::lock_guard<std::mutex> lock(setting.mutex);
    setting.value = partyID;
    return true;
}

std::string PartyLiaison::getBrokerPartyID() {
    BrokerPartyID& setting = brokerPartyID();
    std::lock_guard<std::mutex> lock(setting.mutex);
    return setting.value;
}
