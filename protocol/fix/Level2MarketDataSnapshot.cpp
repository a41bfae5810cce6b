/*
 * Reads a level-2 price message into a tree of owned objects and can print that tree as text. The
 * factory creates the snapshot through the registrar and calls fill, which walks the blocks, hands
 * each quote to readQuote, and that hands each ladder to readLadder. Every level appends to its
 * parent's list, so the tree keeps the message's order. fill does not clear the tree first and
 * therefore expects a new object. Times pass through convertMDDateTime, whose 0.0 for an unusable
 * value tells readQuote to take the current time instead.
 */
#include "protocol/fix/Level2MarketDataSnapshot.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/WireNumbers.h"
#include "vexo/date.h"

namespace {
const CFixObjectFactory::Registrar<CLevel2MarketDataSnapshot> kRegistrar(
    IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);

// 9999-12-31 23:59:59 UTC, the last moment an OLE date of the utility library holds.
constexpr double kLastUnixSecond = 253402300799.0;

// Appends a new element to an owning list and gives it; the list owns it even if filling it
// throws later.
template <class T>
T* appendNew(vexo::TPtrVector<T*>& list) {
    // While add runs, the unique_ptr still owns the element, so a failed growth of the list frees
    // it. release cannot throw, so there is no gap in which the element has no owner.
    auto element = std::make_unique<T>();
    list.add(element.get());  // the array grows before the list takes the element over
    return element.release();
}

// The entry type of an entry-type text, or 0 for a type level-2 quotes do not carry.
int entryTypeOf(const char* text) {
    struct Type {
        const char* text;
        int type;
    };
    // 0 is free to mean "no match" because the enumerators run from 1 to 4.
    const Type kTypes[] = {
        {IFixDefs::MDENTRYTYPE_BID, CMDPriceEntry::Bid},
        {IFixDefs::MDENTRYTYPE_ASK, CMDPriceEntry::Ask},
        {IFixDefs::MDENTRYTYPE_HIGH, CMDPriceEntry::High},
        {IFixDefs::MDENTRYTYPE_LOW, CMDPriceEntry::Low},
    };
    for (const Type& type : kTypes) {
        if (std::strcmp(text, type.text) == 0) {
            return type.type;
        }
    }
    return 0;
}

// amount cut toward zero, kept within 64 bits (NaN gives 0).
int64_t wholeAmount(double amount) {
    // NaN is the only value that differs from itself. It has to be caught before the cast below,
    // because converting NaN or an out-of-range double to an integer is undefined.
    if (!(amount == amount)) {
        return 0;
    }
    // The literal is 2^63, one more than INT64_MAX, which a double cannot hold exactly. Hence >=
    // and not >: 2^63 itself must not reach the cast, while the next smaller double, 2^63 - 1024,
    // still fits.
    if (amount >= 9.2233720368547758e18) {
        return INT64_MAX;
    }
    if (amount <= -9.2233720368547758e18) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(amount);
}
}  // namespace

// --- the tree ------------------------------------------------------------------------------

CMDPriceEntry::CMDPriceEntry(PriceEntryType type, double rate, double amount)
    : m_type(type), m_rate(rate), m_amount(amount) {}
CMDPriceEntry::~CMDPriceEntry() = default;
CMDPriceEntry::PriceEntryType CMDPriceEntry::getEntryType() const { return m_type; }
double CMDPriceEntry::getRate() const { return m_rate; }
double CMDPriceEntry::getAmount() const { return m_amount; }
const char* CMDPriceEntry::getCondition() const { return m_condition.c_str(); }
void CMDPriceEntry::setCondition(const char* condition) { m_condition = condition ? condition : ""; }

CMDPriceLadder::CMDPriceLadder() = default;
CMDPriceLadder::~CMDPriceLadder() = default;
const char* CMDPriceLadder::getId() const { return m_id.c_str(); }
const vexo::TPtrVector<CMDPriceEntry*>& CMDPriceLadder::getPriceEntries() const { return m_entries; }

CMDQuote::CMDQuote() = default;
CMDQuote::~CMDQuote() = default;
const char* CMDQuote::getCurrency() const { return m_currency.c_str(); }
int CMDQuote::getOfferId() const { return m_offerId; }
const char* CMDQuote::getQuoteId() const { return m_quoteId.c_str(); }
double CMDQuote::getDateTime() const { return m_dateTime; }
double CMDQuote::getExpirationDateTime() const { return m_expirationDateTime; }
const vexo::TPtrVector<CMDPriceLadder*>& CMDQuote::getPriceLadders() const { return m_ladders; }
int CMDQuote::getVolume() const { return m_volume; }

CLevel2MarketData::CLevel2MarketData() = default;
CLevel2MarketData::~CLevel2MarketData() = default;
const vexo::TPtrVector<CMDQuote*>& CLevel2MarketData::getQuotes() const { return m_quotes; }
const char* CLevel2MarketData::getOriginator() const { return m_originator.c_str(); }
const char* CLevel2MarketData::getSequenceNumber() const { return m_sequenceNumber.c_str(); }

// --- the snapshot --------------------------------------------------------------------------

CLevel2MarketDataSnapshot::CLevel2MarketDataSnapshot() = default;

CLevel2MarketDataSnapshot::~CLevel2MarketDataSnapshot() = default;

int CLevel2MarketDataSnapshot::getKind() { return KindLevel2MarketDataSnapshot; }

IMessage* CLevel2MarketDataSnapshot::toMessage(IUserSession*) { return nullptr; }

const vexo::TPtrVector<CLevel2MarketData*>& CLevel2MarketDataSnapshot::getMarketDatas() const {
    return m_marketDatas;
}

double CLevel2MarketDataSnapshot::convertMDDateTime(double seconds) {
    // Written so that NaN fails both tests.
    if (!(seconds >= 1.0) || !(seconds < kLastUnixSecond + 1.0)) {
        // The upper bound is one second past the last moment so that fractions of that second
        // pass: 253402300799.5 is accepted and cut to 253402300799, but 253402300800.0 is refused.
        return 0.0;
    }
    // The cast drops the fraction: 86399.9 becomes 86399, which is 1970-01-01 23:59:59.
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r writes into the local utc, where gmtime would use a buffer shared by all threads.
    if (::gmtime_r(&whole, &utc) == nullptr) {
        return 0.0;
    }
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 arrives as 124, 2 and 5 and is
    // passed on as 2024, 3 and 5.
    return vexo::date::construct(static_cast<unsigned short>(utc.tm_year + 1900),
                                 static_cast<unsigned short>(utc.tm_mon + 1),
                                 static_cast<unsigned short>(utc.tm_mday),
                                 static_cast<unsigned short>(utc.tm_hour),
                                 static_cast<unsigned short>(utc.tm_min),
                                 static_cast<unsigned short>(utc.tm_sec), 0);
}

bool CLevel2MarketDataSnapshot::fill(IMessage* message) {
    IFieldGroupList* blocks = message ? message->getGroupList(IFixDefs::FLDTAG_NOMDENTRIES) : nullptr;
    if (blocks == nullptr) {
        return false;
    }
    for (IFieldGroup* group = blocks->first(); group != nullptr; group = blocks->next()) {
        // The block joins the tree before its fields are read. If a later read throws, it is
        // destroyed along with the snapshot that toObject still holds.
        CLevel2MarketData* block = appendNew(m_marketDatas);
        // A missing field leaves the string empty; the test is needed because a std::string must
        // not be assigned a null pointer.
        if (const char* originator = group->getString(IFixDefs::FLDTAG_VRAXMDORIGINATOR)) {
            block->m_originator = originator;
        }
        if (const char* sequence = group->getString(IFixDefs::FLDTAG_MDREQID)) {
            block->m_sequenceNumber = sequence;
        }
        IFieldGroupList* quotes = group->getGroupList(IFixDefs::FLDTAG_VRAXMDQUOTES);
        // A block without a quote list stays in the tree with no quotes, and fill still succeeds.
        for (IFieldGroup* quote = quotes ? quotes->first() : nullptr; quote != nullptr; quote = quotes->next()) {
            readQuote(*quote, *appendNew(block->m_quotes));
        }
    }
    return true;
}

// The symbol takes precedence: the instrument's number is read only when the symbol field is
// absent. A symbol that is present but empty still counts, leaving the currency "" and the number
// 0.
void CLevel2MarketDataSnapshot::readQuote(const IFieldGroup& group, CMDQuote& quote) {
    if (const char* symbol = group.getString(IFixDefs::FLDTAG_SYMBOL)) {
        quote.m_currency = symbol;
        quote.m_offerId = 0;
    } else {
        quote.m_currency.clear();
        quote.m_offerId = group.getInt(IFixDefs::FLDTAG_VRAXSYMID);
    }
    quote.m_dateTime = convertMDDateTime(group.getDouble(IFixDefs::FLDTAG_VRAXMDQUOTEDATETIME));
    // The exact comparison is reliable because refused values give a literal 0.0, and no accepted
    // time can: OLE dates count from 1899-12-30, long before the earliest accepted second in 1970.
    if (quote.m_dateTime == 0.0) {
        // No usable time on the quote: the moment it arrived.
        quote.m_dateTime = convertMDDateTime(static_cast<double>(std::time(nullptr)));
    }
    if (const char* id = group.getString(IFixDefs::FLDTAG_QUOTEENTRYID)) {
        quote.m_quoteId = id;
    }
    // There is no fallback here. Putting the current time in place of 0.0 would make a quote
    // without an expiry look as if it ran out on arrival.
    quote.m_expirationDateTime = convertMDDateTime(group.getDouble(IFixDefs::FLDTAG_VRAXMDQUOTEEXPIREDATETIME));
    // The quote's volume travels under the volume entry type used as a tag; a volume beyond int
    // is kept at int's nearest end rather than wrapped.
    quote.m_volume = wire::clampToInt(group.getLong(IFixDefs::MDENTRYTYPE_VOLUME));
    IFieldGroupList* ladders = group.getGroupList(IFixDefs::FLDTAG_VRAXMDPRICELADDERS);
    for (IFieldGroup* ladder = ladders ? ladders->first() : nullptr; ladder != nullptr; ladder = ladders->next()) {
        readLadder(*ladder, *appendNew(quote.m_ladders));
    }
}

void CLevel2MarketDataSnapshot::readLadder(const IFieldGroup& group, CMDPriceLadder& ladder) {
    if (const char* id = group.getString(IFixDefs::FLDTAG_VRAXMDLADDERID)) {
        ladder.m_id = id;
    }
    IFieldGroupList* entries = group.getGroupList(IFixDefs::FLDTAG_VRAXMDENTRYLIST);
    for (IFieldGroup* entry = entries ? entries->first() : nullptr; entry != nullptr; entry = entries->next()) {
        const char* typeText = entry->getString(IFixDefs::FLDTAG_MDENTRYTYPE);
        // Null is sorted out before entryTypeOf, which passes its argument straight to strcmp.
        const int type = typeText ? entryTypeOf(typeText) : 0;
        if (type == 0) {
            continue;
        }
        // The cast is valid because a type other than 0 comes from the enumerators in
        // entryTypeOf's table. CMDPriceEntry has no default constructor, so appendNew cannot be
        // used, but the order is the same: add first, then release.
        auto priced = std::make_unique<CMDPriceEntry>(static_cast<CMDPriceEntry::PriceEntryType>(type),
                                                      entry->getDouble(IFixDefs::FLDTAG_MDENTRYPX),
                                                      entry->getDouble(IFixDefs::FLDTAG_VRAXMDENTRYAMOUNT));
        priced->setCondition(entry->getString(IFixDefs::FLDTAG_QUOTECONDITION));
        ladder.m_entries.add(priced.get());
        priced.release();
    }
}

std::string CLevel2MarketDataSnapshot::toString() const {
    // Indexed by the enumerator's value, so low (3) stands before high (4), and the empty text
    // fills the unused index 0. A change to PriceEntryType has to be matched here and in the range
    // test below.
    static const char* const kLabels[] = {"", "bid = ", "ask = ", "low = ", "high = "};
    std::string text;
    for (int b = 0; b < m_marketDatas.size(); ++b) {
        const CLevel2MarketData* block = m_marketDatas.elements()[b];
        text += std::string("MD: originator = ") + block->getOriginator() + "; " +
                "sequenceNumber = " + block->getSequenceNumber() + "\n";
        for (int q = 0; q < block->getQuotes().size(); ++q) {
            const CMDQuote* quote = block->getQuotes().elements()[q];
            text += std::string("--== Quote: currency = ") + quote->getCurrency() + "; " +
                    "quoteId = " + quote->getQuoteId() + "\n";
            for (int l = 0; l < quote->getPriceLadders().size(); ++l) {
                const CMDPriceLadder* ladder = quote->getPriceLadders().elements()[l];
                text += "     ";
                for (int e = 0; e < ladder->getPriceEntries().size(); ++e) {
                    const CMDPriceEntry* entry = ladder->getPriceEntries().elements()[e];
                    const int type = entry->getEntryType();
                    text += type >= 1 && type <= 4 ? kLabels[type] : "";
                    text += wire::general6(entry->getRate());
                    // High and low show their rate only. Amounts are printed as whole numbers, so
                    // 2000.7 appears as 2000.
                    if (type == CMDPriceEntry::Bid || type == CMDPriceEntry::Ask) {
                        text += " (amount = " + std::to_string(wholeAmount(entry->getAmount())) +
                                "; condition = " + entry->getCondition() + ")";
                    }
                    text += "; ";
                }
                // A ladder without entries still gets its line, made of the indent alone.
                text += "\n";
            }
        }
    }
    return text;
}
