#pragma once
// A list of report components, each the object of an entry whose name is free. The list does
// not own its components.
#include "platform/rtl/TStringList.h"

class QORReportComponent;

class QORReportComponentList : public TStringList {
public:
    // Clears every component in order, then removes the entries.
    void Clear();
    // Prints every component in order.
    virtual void Print();
    // The entry's component; null for an index outside the list or an entry that holds none.
    QORReportComponent* GetReportComponent(int index) const;
};
