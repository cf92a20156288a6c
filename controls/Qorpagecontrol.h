#pragma once
// The page control of the system's forms. With its tab headers hidden, the form's buttons alone
// turn its pages: no key (Ctrl+Tab and Ctrl+Shift+Tab, Ctrl+PgUp and Ctrl+PgDn) reaches a page
// the form does not offer at that moment.
#include <QTabWidget>

class QorPageControl : public QTabWidget {
    Q_OBJECT
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit QorPageControl(QObject* owner = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
