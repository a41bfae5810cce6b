#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <stdlib.h>

// Test support shared by the suites (this folder has no CMakeLists.txt, so it is no suite).

// Makes the process's LC_NUMERIC a locale with a decimal comma, building one in a scratch folder
// when the machine has the locale sources but no such locale installed (few machines have one);
// true when the process locale now uses it. The caller restores the locale it saved.
inline bool useDecimalCommaLocale() {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        return true;
    }
    char folder[] = "/tmp/velqor-locale-XXXXXX";
    if (!mkdtemp(folder)) {
        return false;
    }
    const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder +
                                "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    setenv("LOCPATH", folder, 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}
