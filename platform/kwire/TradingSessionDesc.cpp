/*
 * Holds the description of one trading session as four texts and a PIN flag. Each text goes
 * through orEmpty() on its way in, so a null argument reads back as an empty text.
 */
#include "kwire/TradingSessionDesc.h"

namespace {
// Making a std::string from a null pointer is undefined, hence the replacement.
const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

TradingSessionDesc::TradingSessionDesc() : m_pinRequired(false) {}

TradingSessionDesc::TradingSessionDesc(const char* id, const char* subID, const char* name,
                                       const char* desc, bool pinRequired)
    : m_id(orEmpty(id)),
      m_subID(orEmpty(subID)),
      m_name(orEmpty(name)),
      m_desc(orEmpty(desc)),
      m_pinRequired(pinRequired) {}

// The pointer looks into the member string, so it is good only until setID() or the end of the
// object. The other text getters work the same way.
const char* TradingSessionDesc::getID() const { return m_id.c_str(); }
void TradingSessionDesc::setID(const char* id) { m_id = orEmpty(id); }
const char* TradingSessionDesc::getSubID() const { return m_subID.c_str(); }
void TradingSessionDesc::setSubID(const char* subID) { m_subID = orEmpty(subID); }
const char* TradingSessionDesc::getName() const { return m_name.c_str(); }
void TradingSessionDesc::setName(const char* name) { m_name = orEmpty(name); }
const char* TradingSessionDesc::getDesc() const { return m_desc.c_str(); }
void TradingSessionDesc::setDesc(const char* desc) { m_desc = orEmpty(desc); }
bool TradingSessionDesc::pinRequired() const { return m_pinRequired; }
void TradingSessionDesc::setPinRequired(bool required) { m_pinRequired = required; }
