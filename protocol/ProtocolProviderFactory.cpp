/*
 * Maps a transport name to the RTMP or the MOX classes, with isRtmp as the one test, so that
 * providers and price readers follow the same rule.
 */
#include "protocol/ProtocolProviderFactory.h"

#include <strings.h>

#include "kwire/IUserSession.h"
#include "protocol/mox/MoxProtocolProvider.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "protocol/rtmp/RTMPProtocolProvider.h"
#include "protocol/rtmp/RTMPResponseReaderFactory.h"
#include "velqor2/Constants.h"

bool ProtocolProviderFactory::isRtmp(const char* transportName) noexcept {
    // strcasecmp must not be given null, so both names are tested first.
    return transportName != nullptr && ZelConst::RTMP != nullptr &&
           strcasecmp(transportName, ZelConst::RTMP) == 0;
}

IProtocolProvider* ProtocolProviderFactory::create(IUserSession* session) {
    // A null session counts as one without the parameter and so leads to a MOX provider.
    const char* transport =
        session != nullptr ? session->getSessionParameter(ZelConst::TransportProvider) : nullptr;
    if (isRtmp(transport)) {
        return new RTMPProtocolProvider(session);
    }
    return new MoxProtocolProvider(session);
}

ResponseReaderFactory* ProtocolProviderFactory::createPriceResponseReader(
    const char* transportName) {
    if (isRtmp(transportName)) {
        return new RTMPResponseReaderFactory();
    }
    return new MoxResponseReaderFactory();
}
