#pragma once
// The installation secrets of a test: a Security.ini in a program folder with a secret made
// from a label (the same label, the same secret, so that a test can play two installations)
// and the cheapest password-hash cost the library allows, so that tests that hash passwords
// run fast. No technician password is set; a test that needs one sets it as the host does.
#include <QByteArray>
#include <QString>

namespace qor::test {

// Writes folder + "/Security.ini", replacing what was there.
void WriteTestSecurity(const QString& folder, const QByteArray& label = "test installation");

}  // namespace qor::test
