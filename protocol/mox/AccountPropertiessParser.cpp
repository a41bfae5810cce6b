/*
 * Binds the five fields of a margin line to AccountProperties members and files each finished
 * record in the shared properties table. The base parser fills a record through kMarginColumns and
 * passes it to finishLine, which gives up ownership to the table.
 */
#include "protocol/mox/AccountPropertiessParser.h"

using namespace velqor2::mox;

namespace {

constexpr auto kMarginColumns = makeColumnMap<AccountProperties, 5>({
    asText<&AccountProperties::LevarageProfileID>(0),
    asText<&AccountProperties::OfferID>(1),
    asDouble<&AccountProperties::Margin1>(2),
    asDouble<&AccountProperties::Margin2>(3),
    asDouble<&AccountProperties::Margin3>(4),
});

}  // namespace

AccountPropertiessParser::AccountPropertiessParser(AccountsPropertiesTable* properties,
                                                   AccountsTable* accounts,
                                                   ZelTableManagerMode mode)
    : TRecordLineParser(kMarginColumns, true),
      m_properties(RefPtr<AccountsPropertiesTable>::share(properties)),
      m_accounts(accounts),
      m_mode(mode) {}

AccountPropertiessParser::~AccountPropertiessParser() = default;

ColumnMapView<AccountProperties> AccountPropertiessParser::columns() noexcept {
    return kMarginColumns;
}

void AccountPropertiessParser::finishLine(int, std::unique_ptr<AccountProperties> record) {
    // Without a table, record is destroyed on return, so the reply can still be walked and nothing
    // leaks.
    if (m_properties) {
        m_properties->add(std::move(record));
    }
}
