#include "CaseHome.h"
#include "data/QORSystemTable.h"
#include "platform/rtl/TStringList.h"

bool OpenCaseHome(QORSystemTable& home) {
    // Without them an address ends in the bare city: the table stores city, state and ZIP apart.
    home.AddAddressFields();
    return home.Open() && !home.NoRecords();
}

QStringList CaseHomeLines() {
    QORSystemTable home;
    if (!OpenCaseHome(home)) return {};
    TStringList lines;
    home.AddName(lines, false);
    home.AddAddress(lines);
    home.AddPhone(lines);
    return lines.ToQStringList();
}
