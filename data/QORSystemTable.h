#pragma once
// The site settings table System (one row): its main office's name field Registrant serves as
// every name field, and it keeps the last numbers of the case series.
#include "data/QORTable.h"

class QORSystemTable : public QORTable {
    Q_OBJECT
public:
    explicit QORSystemTable(QObject* owner = nullptr);
};
