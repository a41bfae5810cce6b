#pragma once

#include "velqor2/Listeners.h"

// Which session operations each session status allows. Outside its status an operation does
// nothing and a getter returns null, without an error report. Those that also need the protocol
// of an opened trade connection (logout, the factories, sendRequest) check for it as well.
class SessionStatusGuard {
public:
    using Status = IZelSessionStatus::ZelSessionStatus;

    SessionStatusGuard() = delete;

    static constexpr bool allowsLogin(Status s) { return s == IZelSessionStatus::Disconnected; }
    // A logout while another one is in progress (Disconnecting) does nothing either.
    static constexpr bool allowsLogout(Status s) {
        return s != IZelSessionStatus::Disconnected && s != IZelSessionStatus::SessionLost &&
               s != IZelSessionStatus::Disconnecting;
    }
    // Requests can be built while the price feed reconnects, though not sent.
    static constexpr bool allowsRequestFactory(Status s) {
        return s == IZelSessionStatus::Connected ||
               s == IZelSessionStatus::PriceSessionReconnecting;
    }
    static constexpr bool allowsResponseReaderFactory(Status s) {
        return s == IZelSessionStatus::Connected;
    }
    static constexpr bool allowsSendRequest(Status s) { return s == IZelSessionStatus::Connected; }
    // The table-manager mode is chosen for the next login.
    static constexpr bool allowsUseTableManager(Status s) {
        return s == IZelSessionStatus::Disconnected;
    }
};
