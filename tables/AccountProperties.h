#pragma once

#include <string>

// One margin-requirements line, kept by the account-properties table under its leverage profile
// (outer key) and offer (inner key). It has no column schema and no change mask.
struct AccountProperties {
    std::string LevarageProfileID;
    std::string OfferID;
    double Margin1 = 0;
    double Margin2 = 0;
    double Margin3 = 0;
};
