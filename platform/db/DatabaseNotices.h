#pragma once
// Notices of the database layer that are no errors but that the people who keep the data should
// read (a data folder on a network drive, say): handed to the system's log once it installs a
// sink, else written as informational messages.
#include <QString>
#include <functional>

namespace qor::db {

using NoticeSink = std::function<void(const QString& notice)>;
void SetNoticeSink(NoticeSink sink);
void Notice(const QString& notice);

}  // namespace qor::db
