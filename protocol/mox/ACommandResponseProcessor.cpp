#include "protocol/mox/ACommandResponseProcessor.h"

#include <cstring>

#include "protocol/mox/MoxColumns.h"
#include "session/responses/CommandResponseReader.h"
#include "session/responses/OrderResponseReader.h"

namespace {

constexpr int kOutcomeLine = 0;
constexpr int kOrderLine = 1;
constexpr int kCodeField = 0;
constexpr int kErrorField = 1;
constexpr int kOrderIDField = 0;
constexpr int kDealerField = 1;
constexpr int kNoCode = -1;

}  // namespace

ACommandResponseProcessor::ACommandResponseProcessor() = default;

ACommandResponseProcessor::~ACommandResponseProcessor() = default;

bool ACommandResponseProcessor::onTokenizeBegin() {
    m_error.clear();
    m_code = kNoCode;
    return true;
}

bool ACommandResponseProcessor::onNextField(int line, int field, const char* text) {
    if (line != kOutcomeLine) {
        return true;
    }
    if (field == kCodeField) {
        if (text[0] == '\0') {
            return false;
        }
        m_code = velqor2::mox::toInteger(text);
        return true;
    }
    // With 5;Denied; the code 5 makes Denied the error and ends the walk; with 0;Denied; the text
    // is ignored and the walk goes on.
    if (field == kErrorField && m_code != 0) {
        m_error.assign(text);
        onError();
        return false;
    }
    return true;
}

CommandResponseProcessor::CommandResponseProcessor(CommandResponseReader* reader) noexcept
    : m_reader(reader) {}

CommandResponseProcessor::~CommandResponseProcessor() = default;

bool CommandResponseProcessor::onLineEnd(int line) {
    if (line == kOutcomeLine) {
        // Any code but -1 counts as success here, so an error text has to stop the walk before the
        // line ends.
        reportOutcome(m_reader);
    }
    return true;
}

void CommandResponseProcessor::onError() { reportError(m_reader); }

OrderResponseProcessor::OrderResponseProcessor(OrderResponseReader* reader) noexcept : m_reader(reader) {}

OrderResponseProcessor::~OrderResponseProcessor() = default;

bool OrderResponseProcessor::onNextField(int line, int field, const char* text) {
    if (line == kOutcomeLine) {
        return ACommandResponseProcessor::onNextField(line, field, text);
    }
    if (line == kOrderLine && m_reader != nullptr) {
        if (field == kOrderIDField) {
            m_reader->setOrderID(text);
        } else if (field == kDealerField) {
            m_reader->setUnderDealerIntervention(std::strcmp(text, "Y") == 0);
        }
    }
    return true;
}

bool OrderResponseProcessor::onLineEnd(int line) {
    if (line != kOutcomeLine) {
        reportOutcome(m_reader);
    }
    return true;
}

void OrderResponseProcessor::onError() { reportError(m_reader); }
