#pragma once
// The word processor (soffice) as tests run it: headless, with a profile and a temporary folder of
// its own in the test's folder, so that it neither hands the work to an office the tester has open
// nor writes into the tester's profile or the run's folder; and with everything it starts ending
// with the test (OwnedProcess).
#include "OwnedProcess.h"
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>

namespace qor::test {

class WordProcessor {
public:
    // The installed word processor; empty when there is none.
    static QString Program();

    explicit WordProcessor(const QString& folder);

    // Starts it with these arguments after its own: files to convert, or none to keep it running.
    bool Start(const QStringList& arguments);
    // Converts the files into `format` ("txt:Text (encoded):UTF8"), each into the folder under
    // its own name with the format's extension. False when it does not end by itself within
    // `limit`, which is there against a hang, or fails.
    bool Convert(const QStringList& files, const QString& format, std::chrono::seconds limit);
    OwnedProcess& Process() { return process_; }
    // The socket by which it keeps to one instance per profile; it is left behind when the word
    // processor is killed.
    QString InstanceSocket() const;

    // The environment it runs in: the tester's, with its temporary folder and a UTF-8 locale.
    static QProcessEnvironment Environment(const QString& temporary);

private:
    QString folder_;
    QString profileUrl_;
    OwnedProcess process_;
};

}  // namespace qor::test
