/*
 * Pins the texts and numbers behind the library's exported constants, so that a changed spelling
 * fails here before it reaches a peer that compares the text. The tables pair a constant with its
 * expected literal, and one loop per table compares them by content, not by address. Types are
 * checked with static_assert, so a wrong type stops the build while a wrong value fails at run
 * time. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "velqor2.h"

TEST(ZelConst, ValuesAreTheWireTexts) {
    // Writable pointers to constant texts.
    static_assert(std::is_same_v<decltype(ZelConst::RespFmt), const char*>);
    // The name is only there for the failure message. Without it, a null pointer in the table
    // could not be traced back to its constant.
    struct Row {
        const char* name;
        const char* actual;
        const char* expected;
    };
    // The rows copy the pointers when the test runs, so they show what the writable globals hold
    // at that moment, not what the header promises.
    const Row rows[] = {
        {"TRADER_LOGIN_EXTRA_COMMAND", ZelConst::TRADER_LOGIN_EXTRA_COMMAND, "EXTRA=3,139,9,5,138"},
        {"PIN_EXTRA_COMMAND", ZelConst::PIN_EXTRA_COMMAND, "PIN="},
        {"PRICE_TERMINAL", ZelConst::PRICE_TERMINAL, "EXT_PRICE_TERMINAL"},
        {"APPLICATION_NAME", ZelConst::APPLICATION_NAME, "ZEL2"},
        {"PRICE_SERVER", ZelConst::PRICE_SERVER, "PriceServer"},
        {"QTXT_FIELD", ZelConst::QTXT_FIELD, "QTXT"},
        {"QID_FIELD", ZelConst::QID_FIELD, "QID_FIELD"},
        {"RTMP_INIT_REQUEST_NAME", ZelConst::RTMP_INIT_REQUEST_NAME, "SessionInitMsg"},
        {"RTMP_SYS_CONFIG_MSG", ZelConst::RTMP_SYS_CONFIG_MSG, "SysConfigMsg"},
        {"INSTRUMENT", ZelConst::INSTRUMENT, "Instrument"},
        {"PERIOD", ZelConst::PERIOD, "Period"},
        {"DateFrom", ZelConst::DateFrom, "DateFrom"},
        {"DateTo", ZelConst::DateTo, "DateTo"},
        {"IncludeWeekends", ZelConst::IncludeWeekends, "IncludeWeekends"},
        {"RespFmt", ZelConst::RespFmt, "RespFmt"},
        {"AMF3_ENCODING", ZelConst::AMF3_ENCODING, "amf3"},
        {"RTMP_GET_PRICE_HISTORY_NAME", ZelConst::RTMP_GET_PRICE_HISTORY_NAME, "GetPriceHistory"},
        {"RTMP_SESSION_ID", ZelConst::RTMP_SESSION_ID, "SessionId"},
        {"TransportProvider", ZelConst::TransportProvider, "TransportProvider"},
        {"RTMP", ZelConst::RTMP, "RTMP"},
        {"SYS_PROPERTY_NON_CHANGED_VALUE", ZelConst::SYS_PROPERTY_NON_CHANGED_VALUE, "NON_CHANGED_VALUE"},
        {"TRANSPORT_LOG_FILENAME", ZelConst::TRANSPORT_LOG_FILENAME, "zel2_transport.log"},
    };
    for (const Row& row : rows) {
        // ASSERT ends the test at the first null pointer, whereas the text comparison below is an
        // EXPECT and lets the remaining rows run after a mismatch.
        ASSERT_NE(row.actual, nullptr) << row.name;
        EXPECT_STREQ(row.actual, row.expected) << row.name;
    }
}

TEST(ZelConst, LogoutCommandIsTheNumberTwo) {
    // Unlike the texts, this one is a const object, so its type carries the const itself. In
    // RespFmt's type the const belongs to the characters and the pointer stays assignable.
    static_assert(std::is_same_v<decltype(ZelConst::LOGOUT_CMD), const int>);
    EXPECT_EQ(ZelConst::LOGOUT_CMD, 2);
}

TEST(ExportedData, VersionStringsAndLocale) {
    EXPECT_STREQ(sz_trenlink_api_version, "api_ver.1.0.3");
    EXPECT_STREQ(sz_trenlink_api_build, "build.1");
    // Only the type is pinned. The locale's value is not looked at, so this line says nothing
    // about which locale is in use.
    static_assert(std::is_same_v<decltype(zel2_locale), locale_t>);
}

TEST(OrderConstants, CommandsAndOrderTypes) {
    // No name is needed here, because a failed comparison already prints both texts.
    struct Row {
        const char* actual;
        const char* expected;
    };
    const Row rows[] = {
        {ZEL2::Commands::CreateOrder, "CreateOrder"},
        {ZEL2::Commands::EditOrder, "EditOrder"},
        {ZEL2::Commands::DeleteOrder, "DeleteOrder"},
        {ZEL2::Commands::CreateOTO, "CreateOTO"},
        {ZEL2::Commands::JoinToNewContingencyGroup, "JoinToNewContingencyGroup"},
        {ZEL2::Commands::JoinToExistingContingencyGroup, "JoinToExistingContingencyGroup"},
        {ZEL2::Commands::RemoveFromContingencyGroup, "RemoveFromContingencyGroup"},
        {ZEL2::Commands::SetSubscriptionStatus, "SetSubscriptionStatus"},
        {ZEL2::Commands::UpdateMarginRequirements, "UpdateMarginRequirements"},
        {ZEL2::Commands::GetLastOrderUpdate, "GetLastOrderUpdate"},
        {ZEL2::Order::TrueMarketOpen, "OM"},
        {ZEL2::Order::MarketOpenRange, "OR"},
        {ZEL2::Order::TrueMarketClose, "CM"},
        {ZEL2::Order::MarketCloseRange, "CR"},
        {ZEL2::Order::StopEntry, "SE"},
        {ZEL2::Order::LimitEntry, "LE"},
        {ZEL2::Order::Stop, "S"},
        {ZEL2::Order::Limit, "L"},
        {ZEL2::Buy, "B"},
    };
    // The order type codes are one or two letters long and differ by a single letter, such as OM
    // and CM, so two swapped constants show up as a text mismatch.
    for (const Row& row : rows) {
        EXPECT_STREQ(row.actual, row.expected);
    }
}
