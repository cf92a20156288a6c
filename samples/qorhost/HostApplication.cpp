/*
 * Passes each event to Qt's own delivery and turns an exception that escapes from a handler into
 * an error box, so that the event loop keeps running.
 */
#include "HostApplication.h"
#include "HostVersion.h"
#include "platform/ui/UiServices.h"
#include <exception>

HostApplication::HostApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromLatin1(kHostName));
    setApplicationVersion(QString::fromLatin1(kHostVersion));
}

bool HostApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        qor::ui().MessageBox(QString::fromUtf8(error.what()), applicationName(), MB_OK | MB_ICONERROR);
    } catch (...) {
        qor::ui().MessageBox(tr("An unknown error occurred."), applicationName(),
                             MB_OK | MB_ICONERROR);
    }
    // Reached only after an exception: the receiver did not finish, so the event counts as not
    // handled.
    return false;
}
