#include "protocol/fix/RTMPTradeSessionRequest.h"

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"

namespace {

constexpr const char* kRequestIdParam = "RequestId";
constexpr const char* kPartiesParam = "Parties";
constexpr const char* kDefaultMethodName = "Send";

void appendEscaped(std::string& text, const char* value) {
    for (const char* p = value; *p != '\0'; ++p) {
        switch (*p) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            case '\'':
                text += "&apos;";
                break;
            default:
                text += *p;
        }
    }
}

}  // namespace

CRTMPTradeSessionRequest::CRTMPTradeSessionRequest() : m_methodName(kDefaultMethodName) {}

CRTMPTradeSessionRequest::~CRTMPTradeSessionRequest() = default;

IMessage* CRTMPTradeSessionRequest::toMessage(IUserSession* session) {
    kwire::OwnedMessage message = createMessage(session, IFixDefs::MSGTYPE_VRAXXMLMESSAGE);
    if (!message) {
        return nullptr;
    }
    message->setString(IFixDefs::FLDTAG_TEXT, getXML());
    message->setString(IFixDefs::FLDTAG_VRAXCOMMANDID, m_methodName.c_str());
    return message.release();
}

int CRTMPTradeSessionRequest::getMessageProtocol() { return ProtocolRTMP; }

void CRTMPTradeSessionRequest::setName(const char* name) {
    m_name = name ? name : "";
    m_xml.clear();
}

const char* CRTMPTradeSessionRequest::getName() const { return m_name.c_str(); }

void CRTMPTradeSessionRequest::setRequestID(const char* requestID) {
    setParameter(kRequestIdParam, requestID);
    AFixObject::setRequestID(requestID);
}

void CRTMPTradeSessionRequest::setMethodName(const char* methodName) { m_methodName = methodName ? methodName : ""; }

const char* CRTMPTradeSessionRequest::getMethodName() const { return m_methodName.c_str(); }

void CRTMPTradeSessionRequest::setParameter(const char* name, const char* value) {
    if (name == nullptr) {
        return;
    }
    m_params[name] = value ? value : "";
    m_xml.clear();
}

std::string CRTMPTradeSessionRequest::getParameter(const char* name) {
    if (name == nullptr) {
        return "";
    }
    auto found = m_params.find(name);
    return found == m_params.end() ? "" : found->second;
}

std::map<std::string, std::string> CRTMPTradeSessionRequest::getParameters() { return m_params; }

const char* CRTMPTradeSessionRequest::getXML() {
    if (m_xml.empty()) {
        m_xml = "<";
        m_xml += m_name;
        m_xml += ' ';
        for (const auto& [name, value] : m_params) {
            appendParam(m_xml, name.c_str(), value.c_str());
        }
        appendParam(m_xml, kPartiesParam, getParties());
        m_xml += "/>";
    }
    return m_xml.c_str();
}

void CRTMPTradeSessionRequest::appendParam(std::string& text, const char* name, const char* value) {
    text += name ? name : "";
    text += "=\"";
    appendEscaped(text, value ? value : "");
    text += "\" ";
}

CRTMPChartSessionRequest::CRTMPChartSessionRequest() = default;

CRTMPChartSessionRequest::~CRTMPChartSessionRequest() = default;

int CRTMPChartSessionRequest::getKind() { return KindRTMPChartSessionRequest; }
