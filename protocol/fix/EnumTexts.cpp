/*
 * Translates between numbered values and their wire texts, using a text's position in the list as
 * its number.
 */
#include "protocol/fix/EnumTexts.h"

#include "kwire/IFixDefs.h"

namespace enumtexts {

// The order of the calls sets the numbers, and the list must start empty: with one text already in
// it, snapshot would become 1.
void addSubscriptionTypes(TextList& texts) {
    texts.add(IFixDefs::SUBSCRIPTIONREQUESTTYPE_SNAPSHOT);
    texts.add(IFixDefs::SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE);
    texts.add(IFixDefs::SUBSCRIPTIONREQUESTTYPE_UNSUBSCRIBE);
}

void addRejectReasons(TextList& texts) {
    texts.add(IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL);
    texts.add(IFixDefs::MDREQREJREASON_DUPLICATEDMDREQID);
    texts.add(IFixDefs::MDREQREJREASON_PERMISSIONS);
    texts.add(IFixDefs::MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE);
    texts.add(IFixDefs::MDREQREJREASON_MDENTRYTYPE);
    texts.add(IFixDefs::MDREQREJREASON_TRADINGSESSIONID);
    texts.add(IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE);
}

const char* textOf(const TextList& texts, int value) {
    // With the three subscription texts, 2 gives the unsubscribe text, while 3 and -1 give null.
    return value >= 0 && value < texts.size() ? texts.get(value) : nullptr;
}

int valueOf(const TextList& texts, const char* text) { return text ? texts.indexOf(text) : -1; }

}  // namespace enumtexts
