#pragma once

#include <string>

// What the login of a price-feed session needs of the trade session beside it: the server url,
// the trader id (decimal text), the trade session's id, the sub-id of its trading session, and
// the name of the price server.
//
// The trade session's id is a credential of the price-feed login: nothing here writes it to any
// text, and the destructor wipes it from memory. A plain value, owned by the price-feed login
// job; not synchronized.
class PriceFeedLoginData {
public:
    // Null texts are stored as empty texts.
    PriceFeedLoginData(const char* url, const char* traderID, const char* sessionID,
                       const char* subID, const char* serverName);
    ~PriceFeedLoginData();
    PriceFeedLoginData(const PriceFeedLoginData&) = delete;
    PriceFeedLoginData& operator=(const PriceFeedLoginData&) = delete;

    // Copies of the five texts.
    void getData(std::string& url, std::string& traderID, std::string& sessionID,
                 std::string& subID, std::string& serverName) const;

    // Overwrites the session id in memory and leaves it empty (the messaging library has it).
    void wipeSessionID();

private:
    const std::string m_url;
    const std::string m_traderID;
    std::string m_sessionID;
    const std::string m_subID;
    const std::string m_serverName;
};
