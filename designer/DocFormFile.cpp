/*
 * Turns the lines of a form file into fields and back, using one set of key strings for both
 * directions. Read clears the fields, loads the lines and looks up each value by its key; Lines
 * builds the same keys in a fixed order and Save writes them out. Reading without a file name, or
 * from a file that fails to load, leaves the fields cleared but keeps FileName.
 */
#include "designer/DocFormFile.h"
#include "foundation/Qorsystem.h"
#include "platform/rtl/TStringList.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextFile.h"
#include "printing/Qorreportsystem.h"

namespace {

const QString FormNameKey = QStringLiteral("Name: ");
const QString FormPrintWhatKey = QStringLiteral("PrintWhat: ");
const QString FormDuplexKey = QStringLiteral("Duplex: ");
const QString FormEditKey = QStringLiteral("FormEdit: ");
const QString FormPageKey = QStringLiteral("Page: ");

// A value that is not a number, or names no print option, prints everything.
PrintWhatStuff PrintWhatFromFormText(const QString& value) {
    // For example, "1" gives DataStuff, while "7" and "x" both give AllStuff.
    bool numeric = false;
    const int number = value.toInt(&numeric);
    if (!numeric || number < DocEnums::BackgroundStuff || number > DocEnums::AllStuff) return AllStuff;
    return PrintWhatStuff(number);
}

}  // namespace

DocFormFile::DocFormFile(const QString& fileName) : FileName(fileName) { Read(); }

void DocFormFile::Clear() {
    Name.clear();
    FormEdit = false;
    Duplex = dupSimplex;
    PrintWhat.reset();
    Pages.clear();
}

bool DocFormFile::Read() {
    Clear();
    TStringList lines;
    if (FileName.isEmpty() || !lines.LoadFromFile(FileName)) return false;
    Name = GetString(lines, FormNameKey);
    const QString printWhat = GetString(lines, FormPrintWhatKey);
    // Stays unset when the key is missing or has no value, which a caller can tell apart from a
    // stated AllStuff. Lines writes 2 for an unset value, so that difference is gone after a save.
    if (!printWhat.isEmpty()) PrintWhat = PrintWhatFromFormText(printWhat);
    Duplex = Text2Duplex(GetString(lines, FormDuplexKey));
    FormEdit = GetString(lines, FormEditKey) == QLatin1String("yes");
    // Relies on GetString handing out the next page at each call; the first empty result ends the
    // list.
    for (QString page = GetString(lines, FormPageKey); !page.isEmpty(); page = GetString(lines, FormPageKey))
        Pages.append(page);
    return true;
}

QStringList DocFormFile::Lines() const {
    QStringList lines{FormNameKey + Name,
                      FormPrintWhatKey + QString::number(int(PrintWhat.value_or(AllStuff))),
                      FormDuplexKey + Duplex2Text(Duplex),
                      FormEditKey + (FormEdit ? QStringLiteral("yes") : QStringLiteral("no"))};
    for (const QString& page : Pages) lines.append(FormPageKey + page);
    return lines;
}

bool DocFormFile::Save(const QString& path, QString& error) const {
    // A given path redirects this one write; FileName is not changed to it.
    const QString target = path.isEmpty() ? FileName : path;
    if (target.isEmpty()) {
        error = QStringLiteral("The form has no file name.");
        return false;
    }
    return qor::WriteFileWhole(target, (Lines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &error);
}
