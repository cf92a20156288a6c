#pragma once
// The one-line edit the maintenance tools build at run time: the platform's edit with the XML
// element whose text it edits, filled and read by its user.
#include "platform/xml/IXMLNode.h"
#include <QLineEdit>

class QorNodeEdit : public QLineEdit {
    Q_OBJECT
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QorNodeEdit(QObject* owner = nullptr);

    IXMLNode Node;
};
