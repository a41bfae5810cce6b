#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "RecordedSettings.h"
#include "kwire/Diagnostics.h"
#include "velqor2.h"

// The transport entry points pass an application's connection settings to the messaging
// library's connection manager, which records them in order.

namespace {

SettingTexts settingsMadeBy(void (*call)()) {
    kwire::clearSettingCalls();
    call();
    return takeSettings();
}

}  // namespace

TEST(Transport, ProxyAuthorizationOnlyWithAUser) {
    EXPECT_EQ(settingsMadeBy([] { CZelTransport::setProxy("proxy.test", 3128, nullptr, "pw"); }),
              (SettingTexts{"setProxyServer(proxy.test, 3128)"}));
    EXPECT_EQ(settingsMadeBy([] { CZelTransport::setProxy("proxy.test", 8080, "alice", nullptr); }),
              (SettingTexts{"setProxyServer(proxy.test, 8080)",
                     "setBasicProxyAuthorization(alice, null)"}));
    EXPECT_EQ(settingsMadeBy([] { CZelTransport::setProxy("proxy.test", 8080, "alice", "s3"); }),
              (SettingTexts{"setProxyServer(proxy.test, 8080)",
                     "setBasicProxyAuthorization(alice, <set>)"}));
    EXPECT_FALSE(kwire::connectionSettings().proxyHost->empty());
}

TEST(Transport, CertificateAuthorityAndReconnectionCount) {
    EXPECT_EQ(settingsMadeBy([] { CZelTransport::setCAInfo("/etc/ssl/ca.pem"); }),
              (SettingTexts{"setCAInfo(/etc/ssl/ca.pem)"}));
    // The count replaces the relogin attempts set at load.
    EXPECT_EQ(settingsMadeBy([] { CZelTransport::setNumberOfReconnections(3); }),
              (SettingTexts{"setNoReloginAttempts(3)"}));
    EXPECT_EQ(kwire::connectionSettings().reloginAttempts, 3);
    // A count beyond the messaging library's range is as many as it can count.
    EXPECT_EQ(settingsMadeBy([] { CZelTransport::setNumberOfReconnections(UINT_MAX); }),
              (SettingTexts{"setNoReloginAttempts(" + std::to_string(INT_MAX) + ")"}));
    CZelTransport::setNumberOfReconnections(15);
}
