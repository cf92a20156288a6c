#pragma once
// The one-line edit the maintenance tools build at run time; it adds nothing to the platform's.
#include <QLineEdit>

class QorNodeEdit : public QLineEdit {
    Q_OBJECT
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QorNodeEdit(QObject* owner = nullptr);
};
