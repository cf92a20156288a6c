/*
 * Keeps named texts on a QTextDocument in one dynamic property, a flat list of name, value, name,
 * value. Each reader works on a copy of that list, and both setters change such a copy and write
 * it back whole, so a change counts once setProperty has run.
 */
#include "platform/richtext/RtfDocumentVariables.h"
#include <QHash>
#include <QStringList>
#include <QTextDocument>
#include <QVariant>

namespace qor {
namespace {

// Names and values alternate in one list kept as a property of the document object.
constexpr char kVariablesProperty[] = "qorRtfVariables";

QStringList Stored(const QTextDocument& document) {
    return document.property(kVariablesProperty).toStringList();
}

qsizetype IndexOf(const QStringList& stored, const QString& name) {
    // The bound i + 1 leaves out a last name without a value, so callers may read index + 1
    // unchecked.
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2)
        if (stored[i] == name) return i;
    return -1;
}

}  // namespace

QList<RtfVariable> DocumentVariables(const QTextDocument& document) {
    const QStringList stored = Stored(document);
    QList<RtfVariable> variables;
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) variables.append({stored[i], stored[i + 1]});
    return variables;
}

bool HasDocumentVariable(const QTextDocument& document, const QString& name) {
    return IndexOf(Stored(document), name) >= 0;
}

QString DocumentVariable(const QTextDocument& document, const QString& name,
                         const QString& defaultValue) {
    const QStringList stored = Stored(document);
    const qsizetype index = IndexOf(stored, name);
    return index >= 0 ? stored[index + 1] : defaultValue;
}

void SetDocumentVariable(QTextDocument& document, const QString& name, const QString& value) {
    QStringList stored = Stored(document);
    const qsizetype index = IndexOf(stored, name);
    if (index >= 0)
        stored[index + 1] = value;
    else
        stored << name << value;
    document.setProperty(kVariablesProperty, stored);
}

void SetDocumentVariables(QTextDocument& document, const QList<RtfVariable>& variables) {
    if (variables.isEmpty()) return;
    QStringList stored = Stored(document);
    // The hash replaces a search through the list for each variable, and the property is written
    // once for the whole batch.
    QHash<QString, qsizetype> indexes;
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) indexes.insert(stored[i], i);
    for (const RtfVariable& variable : variables) {
        const auto found = indexes.constFind(variable.first);
        if (found != indexes.cend()) {
            stored[*found + 1] = variable.second;
            continue;
        }
        // The index is the list's size before the append: with four strings stored, the name lands
        // at 4 and its value at 5. Noting it lets a later duplicate in the batch overwrite this
        // value.
        indexes.insert(variable.first, stored.size());
        stored << variable.first << variable.second;
    }
    document.setProperty(kVariablesProperty, stored);
}

void ClearDocumentVariables(QTextDocument& document) {
    // An invalid QVariant removes a dynamic property.
    document.setProperty(kVariablesProperty, QVariant());
}

}  // namespace qor
