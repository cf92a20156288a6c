#pragma once
// Checks that need the rights of an ordinary user, such as a folder without write permission
// stopping a write, whoever runs the tests. For the superuser (as in CI) the checks run in a
// child process that first hands the given folder to the unprivileged user "nobody" and then
// becomes that user; the child's failures and unmet dialog scripts fail the test. Where the
// rights cannot be given up, the test is skipped with the reason.
//
//   qor::test::AsOrdinaryUser(folder.Path(), [&] { ...checks... });
//
// Everything the checks need must lie under the folder; the folder stays with "nobody".
#include <QString>
#include <functional>

namespace qor::test {

void AsOrdinaryUser(const QString& folder, const std::function<void()>& checks);

}  // namespace qor::test
