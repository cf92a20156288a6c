#pragma once
#include <QString>
#include <optional>

class QTextDocument;

namespace qor {

// The document variables of the control's RTF.
class WPRtfVariables {
public:
    explicit WPRtfVariables(QTextDocument& document) : document_(document) {}
    void AddString(const QString& name, const QString& value, bool = false);
    std::optional<QString> Find(const QString& name) const;

private:
    QTextDocument& document_;
};

}  // namespace qor
