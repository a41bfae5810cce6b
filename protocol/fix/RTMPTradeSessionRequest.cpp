#include "protocol/fix/RTMPTradeSessionRequest.h"

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "vexo/Utf8.h"

namespace {

constexpr const char* kRequestIdParam = "RequestId";
constexpr const char* kPartiesParam = "Parties";
constexpr const char* kDefaultMethodName = "Send";

// Writes value escaped for an attribute value between double quotes. Tab, line feed and carriage
// return are written as character references: a parser reads them raw as blanks (and a carriage
// return with its line feed as one line feed).
void appendEscaped(std::string& text, const char* value) {
    for (const char* p = value; *p != '\0'; ++p) {
        switch (*p) {
            case '\t':
                text += "&#9;";
                break;
            case '\n':
                text += "&#10;";
                break;
            case '\r':
                text += "&#13;";
                break;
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

// Length of the UTF-8 sequence at p of a character XML 1.0 allows (tab, line feed, carriage
// return, U+0020 to U+D7FF, U+E000 to U+FFFD, U+10000 to U+10FFFF), or 0 for anything else: other
// control characters, surrogates, U+FFFE and U+FFFF, and bytes that are not UTF-8 (a stray or
// missing continuation byte, an overlong form, a value beyond U+10FFFF).
std::size_t xmlCharacterLength(const unsigned char* p) {
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    }
    char32_t code = 0;
    const std::size_t length = vexo::utf8Sequence(p, code);
    return length != 0 && code != 0xFFFE && code != 0xFFFF ? length : 0;
}

}  // namespace

bool CRTMPTradeSessionRequest::canCarry(const char* value) {
    if (value == nullptr) {
        return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(value);
    while (*p != 0) {
        const std::size_t length = xmlCharacterLength(p);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

const char* CRTMPTradeSessionRequest::findUncarriedParameter() {
    for (const auto& [name, value] : m_params) {
        if (!canCarry(value.c_str())) {
            return name.c_str();
        }
    }
    return canCarry(getParties()) ? nullptr : kPartiesParam;
}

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
