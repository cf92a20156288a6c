#pragma once
// The host's application object: the last place an exception can be caught before it would
// cross the Qt event loop; it is reported in a message box and the program goes on.
#include <QApplication>

class HostApplication : public QApplication {
public:
    HostApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
