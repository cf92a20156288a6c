#pragma once
// Document variables: named texts that an RTF document carries with it ("{\*\docvar {name}
// {value}}"), such as the layout a card keeps with its text. They are kept on the
// QTextDocument in the order they were first stored; names compare exactly.
#include <QList>
#include <QString>
#include <utility>

class QTextDocument;

namespace qor {

using RtfVariable = std::pair<QString, QString>;  // name, value

QList<RtfVariable> DocumentVariables(const QTextDocument& document);
bool HasDocumentVariable(const QTextDocument& document, const QString& name);
QString DocumentVariable(const QTextDocument& document, const QString& name,
                         const QString& defaultValue = QString());
// Storing a name that exists replaces its value.
void SetDocumentVariable(QTextDocument& document, const QString& name, const QString& value);
// Stores many variables at once, in their order; a later one of the same name wins.
void SetDocumentVariables(QTextDocument& document, const QList<RtfVariable>& variables);
void ClearDocumentVariables(QTextDocument& document);

}  // namespace qor
