#pragma once

#include <string>
#include <vector>

#include "session/rules/SystemProperties.h"

// Fixtures of RTMP server XML, as the server writes them.
namespace rtmp_test {

// The instrument list: EUR/USD (offer 1, adjustments 0.0001 and 0.0002) and USD/JPY (offer 2).
inline const char* instrumentsXml() {
    return R"(<SubscrList>
  <Pair VRAXSymId="1" Symbol="EUR/USD" ContractCurrency="USD" Precision="5" PointSize="0.0001"
        SellAdj="0.0001" BuyAdj="0.0002" InstrumentType="1"/>
  <Pair VRAXSymId="2" Symbol="USD/JPY" ContractCurrency="JPY" Precision="3" PointSize="0.01"
        SellAdj="0" BuyAdj="0" InstrumentType="1"/>
</SubscrList>)";
}

// A system configuration of the given Prop elements (name, value), written as attributes.
inline std::string sysConfig(const std::vector<std::pair<std::string, std::string>>& props) {
    std::string text = "<SysConfigMsg v=\"1\">";
    for (const auto& [name, value] : props) {
        text += "<Prop name=\"" + name + "\" value=\"" + value + "\"/>";
    }
    return text + "</SysConfigMsg>";
}

// Every pair of reader, as "name=value" in order.
inline std::vector<std::string> pairsOf(const PropertiesResponseReader& reader) {
    std::vector<std::string> pairs;
    for (int i = 0; i < reader.size(); ++i) {
        const char* value = nullptr;
        const char* name = reader.getProperty(i, value);
        pairs.push_back(std::string(name) + "=" + value);
    }
    return pairs;
}

}  // namespace rtmp_test
