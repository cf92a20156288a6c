#pragma once
// A lost link to the database server is told once, as what it is. The steps that fail after it in
// the transaction it undid (an open, a post, a statement) fail for the same reason, and a message
// of their own would tell of failures that are only that loss again.
#include <QString>
#include <exception>

namespace qor {

// When error tells a lost link: shows the loss the first time (the log, the debug note and a
// message box), notes step and the loss in the debug note alone when it comes again, and returns
// true. false for any other error, which the caller reports as it does.
bool TellLinkLoss(const std::exception& error, const QString& step);
// The same for the exception being handled; call it inside a catch block only.
bool TellLinkLoss(const QString& step);

}  // namespace qor
