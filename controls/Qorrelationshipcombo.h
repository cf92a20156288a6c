#pragma once
// A lookup combo over the dictionary table "Relationships", which it builds for itself when
// the form gives it no lookup table.
#include "controls/Qordblookupcombo.h"

class QORRelationshipCombo : public QORDBLookupCombo {
    Q_OBJECT
public:
    explicit QORRelationshipCombo(QObject* owner = nullptr) : QORDBLookupCombo(owner) {}

    void Loaded() override;
};
