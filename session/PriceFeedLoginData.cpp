/*
 * Keeps its own copies of five login texts, so the caller's pointers need not outlive the
 * constructor. Only the session id can change later: it is emptied on request or at destruction.
 */
#include "session/PriceFeedLoginData.h"

#include "session/LoginData.h"

namespace {

// Constructing a std::string from a null pointer is undefined, hence the test.
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

PriceFeedLoginData::PriceFeedLoginData(const char* url, const char* traderID,
                                       const char* sessionID, const char* subID,
                                       const char* serverName)
    : m_url(textOf(url)),
      m_traderID(textOf(traderID)),
      m_sessionID(textOf(sessionID)),
      m_subID(textOf(subID)),
      m_serverName(textOf(serverName)) {}

PriceFeedLoginData::~PriceFeedLoginData() { LoginData::wipe(m_sessionID); }

// After wipeSessionID, sessionID comes back empty, so read first.
void PriceFeedLoginData::getData(std::string& url, std::string& traderID, std::string& sessionID,
                                 std::string& subID, std::string& serverName) const {
    url = m_url;
    traderID = m_traderID;
    sessionID = m_sessionID;
    subID = m_subID;
    serverName = m_serverName;
}

void PriceFeedLoginData::wipeSessionID() { LoginData::wipe(m_sessionID); }
