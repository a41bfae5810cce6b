#pragma once

#include <string>

#include "kwire/export.h"

// A UTC time stamp as the messaging library exchanges it in text:
//
//     YYYYMMDD-HH:MM:SS          for example 20210305-07:08:09
//     YYYYMMDD-HH:MM:SS.sss      with milliseconds, exactly three digits
//
// Every character is fixed: eight digits, '-', two digits, ':', two digits, ':', two digits, and
// optionally '.' with three digits; nothing else may follow. The fields must form a valid date
// and time (hours 0-23, minutes and seconds 0-59, years 100-9999). Any other text, a null text
// included, holds no time, and toVariantTime then gives 0.0 (as it does for the time stamp of
// day 0 itself, 18991230-00:00:00).
//
// The time is held as an OLE automation date: days since 1899-12-30 00:00:00, the fraction being
// the time of day (the convention of vexo::date). No time-zone conversion takes place.
class KWIRE_API CUTCTimestamp {
public:
    // No time: toVariantTime gives 0.0.
    CUTCTimestamp();
    // Parses text in the form above.
    explicit CUTCTimestamp(const char* text);
    // From an OLE date serial.
    explicit CUTCTimestamp(double variantTime);

    // The OLE date, or 0.0 when the text was not a valid time stamp.
    double toVariantTime() const;
    // True when a valid time is held.
    bool isValid() const;
    // The text form: YYYYMMDD-HH:MM:SS, followed by .sss when the milliseconds are not 0.
    // The empty text when no valid time is held.
    std::string toString() const;

private:
    double m_variantTime;
};
