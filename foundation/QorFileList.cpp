/*
 * Lists a folder's files by a mask and merges their names into a sorted string list. QorFileList
 * clears itself first, while AddFileNames keeps what the list already holds.
 */
#include "foundation/QorFileList.h"
#include "foundation/Qorpaths.h"
#include <QDir>

QorFileList::QorFileList(const QString& mask) {
    SetSorted(true);
    if (!mask.isEmpty()) GetFileNames(mask);
}

void QorFileList::GetFileNames(const QString& mask) {
    Clear();
    AddFileNames(*this, mask);
}

namespace {
bool ContainsExactly(const TStringList& list, const QString& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == name) return true;
    return false;
}
}  // namespace

void AddFileNames(TStringList& list, const QString& mask) {
    list.SetSorted(true);
    const QString folder = qor::ExtractFilePath(mask);
    // A mask without a folder searches the current directory.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Without QDir::CaseSensitive the pattern matches in any case; without QDir::Hidden and
    // QDir::System only normal files are listed.
    const QStringList names = dir.entryList(QStringList{qor::NameFilterOf(mask)}, QDir::Files,
                                            QDir::Name | QDir::IgnoreCase);
    const TDuplicates duplicates = list.Duplicates();
    // ContainsExactly alone decides what counts as a duplicate; the list's own setting is lifted
    // meanwhile and put back afterwards.
    list.SetDuplicates(dupAccept);
    for (const QString& name : names)
        if (!ContainsExactly(list, name)) list.Add(name);
    list.SetDuplicates(duplicates);
}
