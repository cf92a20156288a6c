#pragma once
// The edit-control table: which control of the host's case form edits which persistent field.
// The host supplies the pairs (field component name, host control name); a field may have
// several controls. A pair with empty names ends the table, as does its end. The library
// ships no pairs.
#include <QString>
#include <vector>

struct EditControlPair {
    QString field;
    QString control;
};

namespace qor {
const std::vector<EditControlPair>& EditControls();
void SetEditControls(std::vector<EditControlPair> pairs);
// The name of the host's case form that lends its controls.
inline const QString HostCaseFormName = QStringLiteral("RoderavAvud");
}  // namespace qor
