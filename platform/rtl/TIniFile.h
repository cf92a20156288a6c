#pragma once
// An ini file with Windows profile-file semantics: sections and keys without regard to case,
// values kept as written, every write saved at once; lines it does not understand, comments
// and the order of sections survive a write. A write that cannot be saved raises
// EIniFileException. Files are read as UTF-8, else Windows-1252, and written as UTF-8 with
// CR LF line ends; a missing file reads as empty.
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TStringList.h"
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);
    virtual ~TIniFile() = default;

    QString FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    virtual void WriteString(const QString& section, const QString& key, const QString& value);
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;  // "0" false, other integers true
    void WriteBool(const QString& section, const QString& key, bool value);          // writes "1" or "0"
    double ReadFloat(const QString& section, const QString& key, double fallback) const;
    void WriteFloat(const QString& section, const QString& key, double value);
    TDateTime ReadDateTime(const QString& section, const QString& key, TDateTime fallback) const;
    void WriteDateTime(const QString& section, const QString& key, TDateTime value);
    TDateTime ReadDate(const QString& section, const QString& key, TDateTime fallback) const;
    void WriteDate(const QString& section, const QString& key, TDateTime value);

    void ReadSections(TStringList& sections) const;
    void ReadSection(const QString& section, TStringList& keys) const;
    void ReadSectionValues(const QString& section, TStringList& lines) const;  // name=value lines
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Re-reads the file from disk. Every call reads the file anyway, so that writes made
    // through another object or program are seen and never overwritten.
    void Refresh();

private:
    struct SectionSpan { int header = -1; int end = -1; };  // end: index after its last line
    void Load() const;
    void LoadForWrite();
    void Save();
    SectionSpan FindSection(const QString& section) const;
    int FindKey(const SectionSpan& span, const QString& key) const;
    int InsertionPoint(const SectionSpan& span) const;
    QString ReadTrimmed(const QString& section, const QString& key) const;
    QString fileName_;
    mutable QStringList lines_;
    mutable bool unreadable_ = false;  // the file exists but could not be read
};
