#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "velqor2/ValueMap.h"

// One typed value of a parameter map. Every field starts initialised (0, false, empty); a value
// keeps the field of its own type and reads the others as set at construction (0 or false).
class ValueMapValue {
public:
    enum Type : int { Boolean = 0, String = 1, Integer = 2, Double = 3 };

    explicit ValueMapValue(bool value);
    explicit ValueMapValue(double value);
    explicit ValueMapValue(int value);
    // Copies text (null is taken as the empty text).
    explicit ValueMapValue(const char* text);
    ValueMapValue(const ValueMapValue& other);
    ValueMapValue& operator=(const ValueMapValue&) = delete;

    int getType() const { return m_type; }
    bool getBoolean() const { return m_boolean; }
    int getInteger() const { return m_integer; }
    double getDouble() const { return m_double; }
    // The value as the text the server receives: "true"/"false", the text, the integer in
    // decimal, the double in fixed point with six decimals (in the C locale, whatever the process
    // locale, and whatever the magnitude). Valid while the value lives and until the next
    // getString of it.
    const char* getString();

private:
    int m_type;
    double m_double = 0.0;
    std::string m_text;
    int m_integer = 0;
    bool m_boolean = false;
};

// The parameter map of order commands (IZelValueMap): at most one typed value per key, owned by
// the map, and an ordered list of child maps on each of which the map holds one reference.
// Filled and read by one thread at a time; only the reference count is atomic.
class ValueMap : public TThreadSafeAddRefImpl<IZelValueMap> {
public:
    ValueMap();
    // The deep copy of clone: every value copied, every child cloned (through its own clone, so a
    // child of another implementation is copied too).
    ValueMap(const ValueMap& other);
    ~ValueMap() override;

    void setString(ZelRequestParamsEnum key, const char* value) override;
    void setDouble(ZelRequestParamsEnum key, double value) override;
    void setInt(ZelRequestParamsEnum key, int value) override;
    void setBoolean(ZelRequestParamsEnum key, bool value) override;
    IZelValueMap* clone() override;
    void clear() override;
    int getChildrenCount() override;
    // Null for an index outside 0 to getChildrenCount() - 1.
    IZelValueMap* getChild(int index) override;
    // Ignores a null child, and a child that would make the tree a cycle: the map itself, or a
    // map of which this one is already a descendant.
    void appendChild(IZelValueMap* child) override;

    // The value of key, owned by the map (valid until the key is set or removed), or null.
    ValueMapValue* getParam(ZelRequestParamsEnum key);
    void removeIfExist(ZelRequestParamsEnum key);

private:
    void put(ZelRequestParamsEnum key, const ValueMapValue& value);
    void releaseChildren();
    static bool isInTree(IZelValueMap* root, IZelValueMap* wanted);

    std::vector<IZelValueMap*> m_children;
    std::unordered_map<int, ValueMapValue> m_params;
};
