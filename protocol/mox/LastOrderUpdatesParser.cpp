/*
 * Splits each update line in two: the type goes straight to the sink, and the order fields are
 * renumbered and stored by the base parser through the orders column map. The sink therefore
 * learns the type before add delivers the order of the same line.
 */
#include "protocol/mox/LastOrderUpdatesParser.h"

#include "protocol/mox/TableParsers.h"
#include "tables/OrderRow.h"

using namespace velqor2::mox;

namespace {

constexpr int kTypeField = 1;
constexpr int kFirstOrderField = 2;

}  // namespace

LastOrderUpdatesParser::LastOrderUpdatesParser(ILastOrderUpdateSink* reader) noexcept
    : TRecordLineParser(OrdersParser::columns(), true), m_reader(reader) {}

LastOrderUpdatesParser::~LastOrderUpdatesParser() = default;

ZelTableUpdateType LastOrderUpdatesParser::updateTypeOf(const char* text) noexcept {
    // text[0] is tested first so that an empty text is not read past its NUL; "IU" gives -1.
    if (text[0] != '\0' && text[1] == '\0') {
        switch (text[0]) {
            case 'I': case 'i': return Insert;
            case 'U': case 'u': return Update;
            case 'D': case 'd': return Delete;
            default: break;
        }
    }
    return static_cast<ZelTableUpdateType>(-1);
}

bool LastOrderUpdatesParser::onNextField(int line, int field, const char* text) {
    // Otherwise the header's own text in the type column would reach the sink as an update type.
    if (isHeader(line)) {
        return true;
    }
    if (field == kTypeField) {
        if (m_reader) {
            m_reader->setUpdateType(updateTypeOf(text));
        }
        return true;
    }
    if (field >= kFirstOrderField) {
        return onNextFieldInner(line, field - kFirstOrderField, text);
    }
    return true;
}

void LastOrderUpdatesParser::finishLine(int, std::unique_ptr<Order> record) {
    if (m_reader) {
        m_reader->add(new OrderRow(record.release(), true));  // allocated before the release
    }
}
