#pragma once

// The connection-manager settings the messaging library recorded, as "name(arg, ...)" texts.

#include <string>
#include <vector>

#include "kwire/Diagnostics.h"

using SettingTexts = std::vector<std::string>;

// The settings recorded since the last take (or clear), which are then forgotten.
inline SettingTexts takeSettings() {
    SettingTexts texts;
    for (const kwire::SettingCall& call : kwire::settingCalls()) {
        texts.push_back(call.toString());
    }
    kwire::clearSettingCalls();
    return texts;
}
