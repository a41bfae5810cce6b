#pragma once

class IProtocolProvider;
class IUserSession;
class ResponseReaderFactory;

// Chooses the protocol provider of a trade user session by its "TransportProvider" session
// parameter.
class ProtocolProviderFactory {
public:
    // The provider for session, owned by the caller: RTMP for "RTMP" (in any case); any other
    // value, and a missing parameter, give MOX.
    static IProtocolProvider* create(IUserSession* session);

    // The response-reader factory for a price-feed session whose transport is transportName
    // (count 1, owned by the caller), RTMP or MOX as above.
    static ResponseReaderFactory* createPriceResponseReader(const char* transportName);

    // Whether transportName names RTMP, compared without regard to case.
    static bool isRtmp(const char* transportName) noexcept;
};
