/*
 * Builds a command in memory: callers add parameters and children, then read both back by index.
 * Parameters sit in a vector searched linearly, which keeps the order in which names were first
 * added. Children are raw pointers whose references this class owns until its destructor.
 */
#include "session/requests/CommandRequest.h"


#include "session/base/RefPtr.h"
#include "vexo/TextCase.h"

CommandRequest::CommandRequest(const char* requestID, int command)
    : BaseRequest(requestID), m_command(command) {}

CommandRequest::~CommandRequest() {
    for (CommandRequest* child : m_children) {
        child->release();
    }
}

int CommandRequest::getChildrenCount() { return static_cast<int>(m_children.size()); }

IZelRequest* CommandRequest::getChildRequest(int index) { return addRefAt(m_children, index); }

int CommandRequest::getCommandID() const { return m_command; }

void CommandRequest::addParam(const char* name, const char* value) {
    if (name == nullptr) {
        return;
    }
    const char* text = value ? value : "";
    for (auto& param : m_params) {
        // Overwriting in place keeps the position: adding A=1, B=2, A=3 leaves A=3, B=2.
        if (param.first == name) {
            param.second = text;
            return;
        }
    }
    m_params.emplace_back(name, text);
}

bool CommandRequest::isParamExists(const char* name) const {
    for (const auto& param : m_params) {
        // Looser than the match in addParam: with "Side" stored, "SIDE" is found here, yet
        // addParam would append it as a second entry.
        if (vexo::equalsIgnoringCase(param.first.c_str(), name)) {
            return true;
        }
    }
    return false;
}

int CommandRequest::getParamCount() const { return static_cast<int>(m_params.size()); }

const char* CommandRequest::getParamName(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_params.size()) {
        return nullptr;
    }
    // Points into the stored string, so a later addParam may invalidate it.
    return m_params[static_cast<size_t>(index)].first.c_str();
}

const char* CommandRequest::getParamValue(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_params.size()) {
        return nullptr;
    }
    return m_params[static_cast<size_t>(index)].second.c_str();
}

void CommandRequest::addChild(CommandRequest* child) {
    if (child != nullptr) {
        // No addRef here: the release in the destructor pairs with the reference handed over.
        m_children.push_back(child);
    }
}

RTMPCommandRequest::RTMPCommandRequest(const char* requestID, int command, const char* name)
    : CommandRequest(requestID, command), m_name(name ? name : "") {}

RTMPCommandRequest::~RTMPCommandRequest() = default;

const char* RTMPCommandRequest::getName() const { return m_name.c_str(); }
