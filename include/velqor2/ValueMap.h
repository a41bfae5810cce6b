#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

// Parameters of an order command (IZelRequestFactory::createOrderRequest): typed values keyed
// by ZelRequestParamsEnum, plus an ordered list of child maps (the legs of a contingency group
// or of a batch). Every value reaches the server as text: an int as its decimal digits, a
// double with six decimals, a boolean as "true" or "false". The setters validate nothing;
// createOrderRequest does. A map is filled and read by one thread at a time.
class VELQOR2_API IZelValueMap : public IAddRef {
public:
    IZelValueMap();
    ~IZelValueMap() override;

    // Each setter replaces whatever value the key held, of any type.
    // setString copies value; a null value removes the key.
    virtual void setString(ZelRequestParamsEnum key, const char* value) = 0;
    virtual void setDouble(ZelRequestParamsEnum key, double value) = 0;
    virtual void setInt(ZelRequestParamsEnum key, int value) = 0;
    virtual void setBoolean(ZelRequestParamsEnum key, bool value) = 0;
    // A new, independent deep copy (children cloned too) with one reference, owned by the caller.
    virtual IZelValueMap* clone() = 0;
    // Drops every child (releasing the map's reference on each); the parameters stay.
    virtual void clear() = 0;
    virtual int getChildrenCount() = 0;
    // The child at index (0 is the first appended) with a reference added. The caller keeps
    // index below getChildrenCount().
    virtual IZelValueMap* getChild(int index) = 0;
    // Appends child and adds a reference to it; the caller keeps its own.
    virtual void appendChild(IZelValueMap* child) = 0;
};
