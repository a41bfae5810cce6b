#pragma once

#include <memory>
#include <string>

#include "protocol/fix/AFixObject.h"
#include "protocol/fix/MarketDataEnums.h"
#include "vexo/TStrVector.h"
#include "vexo/TXVector.h"

// One instrument of a trading-session status: symbol, currency, the server's number, precision
// and round lot. Texts are its own copies (a null one as "").
class CCurrency {
public:
    CCurrency(const char* symbol, const char* currency, int precision, int id, double roundLot);

    const char* getSymbol() const;
    const char* getCurrency() const;
    int getID() const;
    int getPrecision() const;
    double getRoundLot() const;

private:
    std::string m_symbol;
    std::string m_currency;
    int m_id;
    int m_precision;
    double m_roundLot;
};

// The state of a trading session on the dealing server (MSGTYPE_TRADINGSESSIONSTATUS): its ids,
// mode and status, its start, open, close and transact times, the server's time-zone number, the
// instruments (CCurrency) and free name/value parameters. Filled on the delivery thread, then
// used by one thread at a time.
//
// The currency list is the status's own until getCurrencies hands it over; the caller then
// deletes it (with its entries) and the status holds none.
class CTradingSessionStatus : public AFixObject {
public:
    using Currencies = vexo::TPtrVector<CCurrency*>;

    CTradingSessionStatus();
    ~CTradingSessionStatus() override;

    int getKind() override;  // 3
    // The ids, mode, status, reject reason, the times that are not 0.0 (as the date-time text
    // YYYYMMDD-HH:MM:SS, which fill reads back), text, time zone and, when the status holds a
    // non-empty currency list, one group per instrument. The parameters are not written.
    IMessage* toMessage(IUserSession* session) override;
    // Resets, then reads the message (absent fields keep their defaults); the status field is
    // not read and stays 2. False only for a null message.
    bool fill(IMessage* message) override;

    // Trading session "VRAX" with no sub id, mode 3, status 2, no reject reason, start, open
    // and close time 0.0, no text, time zone 0, and a new empty currency list (one still held is
    // deleted). The request id, the transact time and the parameters stay.
    void reset();

    // Null stores "".
    void setTradSesReqID(const char* id);
    void setTradingSessionID(const char* id);
    void setTradingSessionSubID(const char* id);
    void setText(const char* text);
    void setTradSesStatusRejReason(const char* reason);
    void setTradSesMode(int mode);
    void setTradSesStatus(ETradingSessionStatus status);
    // OLE dates; 0.0 means none.
    void setTradSesStartTime(double time);
    void setTradSesOpenTime(double time);
    void setTradSesCloseTime(double time);
    void setTransactTime(double time);
    void setVRAXServerTimeZone(int zone);

    // Texts owned by the status.
    const char* getTradSesReqID() const;
    const char* getTradingSessionID() const;
    const char* getTradingSessionSubID() const;
    const char* getTradSesStatusRejReason() const;
    const char* getText() const;
    int getTradSesMode() const;
    ETradingSessionStatus getTradSesStatus() const;
    int getVRAXServerTimeZone() const;
    double getTradSesStartTime() const;
    double getTradSesOpenTime() const;
    double getTradSesCloseTime() const;
    double getTransactTime() const;

    // Hands the currency list over to the caller (who deletes it); null once handed over.
    Currencies* getCurrencies();
    // Appends an instrument to the list the status holds (a new list when it was handed over) and
    // takes ownership of it.
    void addCurrency(CCurrency* currency);

    int getParamCount() const;
    // The value or name at i; null when i is negative or not below the count, and for a value or
    // name the message did not carry.
    const char* getParam(int i) const;
    const char* getParamName(int i) const;
    // The value of the first parameter whose name equals name ignoring ASCII letter case; null
    // when none does and for a null name. A parameter without a name never matches.
    const char* getParam(const char* name) const;

private:
    std::string m_tradSesReqID;
    std::string m_tradingSessionID;
    std::string m_tradingSessionSubID;
    int m_mode = 3;
    ETradingSessionStatus m_status = TradingSessionOpen;
    std::string m_statusRejReason;
    double m_startTime = 0.0;
    double m_openTime = 0.0;
    double m_closeTime = 0.0;
    std::string m_text;
    int m_serverTimeZone = 0;
    double m_transactTime = 0.0;
    std::unique_ptr<Currencies> m_currencies;
    vexo::TStrVector<char, false> m_paramValues;
    vexo::TStrVector<char, false> m_paramNames;
};
