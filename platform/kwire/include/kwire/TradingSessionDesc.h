#pragma once

#include <string>

#include "kwire/export.h"

// The description of one trading session a server offers (IUserSession::getTradingSessionDescs)
// or a client selects (IUserSession::setTradingSessionDesc): id, sub-id, name, description and
// whether logging in to it needs a PIN. A plain copyable value; text getters give texts owned by
// the object, valid until the matching setter or its destruction; a null text is stored as "".
class KWIRE_API TradingSessionDesc {
public:
    TradingSessionDesc();
    TradingSessionDesc(const char* id, const char* subID, const char* name, const char* desc,
                       bool pinRequired);

    const char* getID() const;
    void setID(const char* id);
    const char* getSubID() const;
    void setSubID(const char* subID);
    const char* getName() const;
    void setName(const char* name);
    const char* getDesc() const;
    void setDesc(const char* desc);
    bool pinRequired() const;
    void setPinRequired(bool required);

private:
    std::string m_id;
    std::string m_subID;
    std::string m_name;
    std::string m_desc;
    bool m_pinRequired;
};
