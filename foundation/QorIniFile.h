#pragma once
// An ini file whose empty value deletes the key instead of storing an empty entry.
#include "platform/rtl/TIniFile.h"
#include "platform/rtl/TStringList.h"
#include <QString>
#include <memory>

class QorIniFile : public TIniFile {
public:
    explicit QorIniFile(const QString& fileName) : TIniFile(fileName) {}

    QString GetString(const QString& section, const QString& key, const QString& fallback) const;
    // An empty value deletes the key; the section stays, even when it becomes empty.
    void SetString(const QString& section, const QString& key, const QString& value);

    // Fill the list and return it: the section names in file order, or a section's
    // entries as key=value. A null list is replaced by a new one that the caller frees.
    TStringList* GetSections(TStringList* list) const;
    TStringList* GetSectionValues(const QString& section, TStringList* list) const;
    std::unique_ptr<TStringList> GetSections() const;
    std::unique_ptr<TStringList> GetSectionValues(const QString& section) const;
};
