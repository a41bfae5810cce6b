/*
 * Keeps the parameters in two parallel lists, where the name and the value of a pair share one
 * index, and writes them out as a message. setParameter is the only place that changes the lists,
 * and it adds to both or replaces one value, which keeps them in step. In toMessage the draft
 * comes first, because its check is what allows the later steps to use the session and its trading
 * session without testing them again.
 */
#include "protocol/fix/ZMOXTradeSessionRequest.h"

#include <cstring>

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IUserSession.h"
#include "kwire/TradingSessionDesc.h"
#include "protocol/fix/FixGroupList.h"
#include "protocol/fix/Parties.h"

namespace {

constexpr const char* kQuoteText = "QTXT";
constexpr const char* kQuoteID = "QID";
constexpr const char* kParties = "Parties";
// A quote text of this value asks for no quote text at all.
constexpr const char* kNoQuoteText = "!=";
// The quote text a request without one sends.
constexpr const char* kDefaultQuoteText = "ZQRM";

}  // namespace

CZMOXTradeSessionRequest::CZMOXTradeSessionRequest() = default;

CZMOXTradeSessionRequest::~CZMOXTradeSessionRequest() = default;

IMessage* CZMOXTradeSessionRequest::toMessage(IUserSession* session) {
    Draft draft = startMessage(session, IFixDefs::MSGTYPE_VRAXREQUEST);
    if (!draft.message) {
        return nullptr;
    }
    kwire::OwnedMessage& message = draft.message;
    writeTradingSession(draft);
    // The id has to exist before it is read, here and again for the QID parameter below.
    ensureRequestID(session);
    message->setString(IFixDefs::FLDTAG_TESTREQID, getRequestID());
    message->setString(IFixDefs::FLDTAG_VRAXCOMMANDID, std::to_string(getRID()).c_str());

    FixGroupList params(session->getMessageFactory());
    auto addParam = [&params](const char* name, const char* value) {
        params.addTexts(IFixDefs::FLDTAG_VRAXPARAMNAME, name, IFixDefs::FLDTAG_VRAXPARAMVALUE, value);
    };
    bool quoteTextMet = false;
    for (int i = 0; i < m_names.size(); ++i) {
        const char* name = m_names.get(i);
        const char* value = m_values.get(i);
        if (!quoteTextMet && vexo::equalsIgnoringCase(name, kQuoteText)) {
            // Set even when the parameter is then skipped, so that "!=" also keeps the default
            // away. No QTXT sends ZQRM, QTXT=abc sends abc, and QTXT=!= sends none.
            quoteTextMet = true;
            if (std::strcmp(value, kNoQuoteText) == 0) {
                continue;
            }
        }
        addParam(name, value);
    }
    addParam(kQuoteID, getRequestID());
    if (!quoteTextMet) {
        addParam(kQuoteText, kDefaultQuoteText);
    }
    if (CParties::checkPartiesString(getParties())) {
        addParam(kParties, getParties());
    }
    params.attach(*message, IFixDefs::FLDTAG_VRAXNOPARAM);
    return message.release();
}

int CZMOXTradeSessionRequest::getMessageProtocol() { return ProtocolMOX; }

void CZMOXTradeSessionRequest::setParameter(const char* name, const char* value) {
    if (name == nullptr) {
        return;
    }
    const char* text = value ? value : "";
    const int index = m_names.indexOf(name);
    // The spelling set first stays: Abc=1 and then ABC=2 leaves one pair, Abc=2.
    if (index >= 0) {
        m_values.set(index, text);
        return;
    }
    m_names.add(name);
    m_values.add(text);
}

std::string CZMOXTradeSessionRequest::getParameter(const char* name) {
    // The index is tested before use because get throws outside the list; an unknown name and an
    // empty value look the same to the caller.
    const int index = name ? m_names.indexOf(name) : -1;
    return index >= 0 ? m_values.get(index) : "";
}

std::map<std::string, std::string> CZMOXTradeSessionRequest::getParameters() {
    std::map<std::string, std::string> result;
    for (int i = 0; i < m_names.size(); ++i) {
        // The map sorts by name, so the order of sending is lost here; toMessage uses the lists
        // instead.
        result.emplace(m_names.get(i), m_values.get(i));
    }
    return result;
}

int CZMOXTradeSessionRequest::getParamCount() const { return m_names.size(); }

const char* CZMOXTradeSessionRequest::getParamName(int index) const { return m_names.get(index); }

const char* CZMOXTradeSessionRequest::getParamValue(int index) const { return m_values.get(index); }

CZMOXTradeSessionRequest::Draft CZMOXTradeSessionRequest::startMessage(IUserSession* session, const char* type) {
    Draft draft;
    draft.tradingSession = session ? session->getTradingSessionDesc() : nullptr;
    // A null message stands for each kind of failure. Callers test the message and not the trading
    // session, which is already set when only the message factory is missing.
    if (draft.tradingSession != nullptr) {
        draft.message = createMessage(session, type);
    }
    return draft;
}

void CZMOXTradeSessionRequest::writeTradingSession(const Draft& draft) {
    draft.message->setString(IFixDefs::FLDTAG_TRADINGSESSIONID, draft.tradingSession->getID());
    draft.message->setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, draft.tradingSession->getSubID());
}
