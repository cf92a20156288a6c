#pragma once
// The page control of the system's forms; it adds nothing to the platform's.
#include <QTabWidget>

class QorPageControl : public QTabWidget {
    Q_OBJECT
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QorPageControl(QObject* owner = nullptr);
};
