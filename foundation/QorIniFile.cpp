/*
 * Adds to TIniFile a setter that deletes on empty values, and list readers that either fill the
 * caller's list or make a new one.
 */
#include "foundation/QorIniFile.h"

QString QorIniFile::GetString(const QString& section, const QString& key,
                              const QString& fallback) const {
    return ReadString(section, key, fallback);
}

// After an empty value a later GetString returns its fallback, not an empty text.
void QorIniFile::SetString(const QString& section, const QString& key, const QString& value) {
    if (value.isEmpty())
        DeleteKey(section, key);
    else
        WriteString(section, key, value);
}

TStringList* QorIniFile::GetSections(TStringList* list) const {
    // The release hands the new list over to the caller, who must delete it.
    if (!list) return GetSections().release();
    ReadSections(*list);
    return list;
}

TStringList* QorIniFile::GetSectionValues(const QString& section, TStringList* list) const {
    if (!list) return GetSectionValues(section).release();
    ReadSectionValues(section, *list);
    return list;
}

std::unique_ptr<TStringList> QorIniFile::GetSections() const {
    auto list = std::make_unique<TStringList>();
    ReadSections(*list);
    return list;
}

std::unique_ptr<TStringList> QorIniFile::GetSectionValues(const QString& section) const {
    auto list = std::make_unique<TStringList>();
    ReadSectionValues(section, *list);
    return list;
}
