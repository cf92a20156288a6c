#pragma once
// An ini file with Windows profile-file semantics: sections and keys without regard to case,
// values kept as written, every write saved at once; lines it does not understand, comments
// and the order of sections survive a write. A write that cannot be saved raises
// EIniFileException, and so does a key or section name that the format cannot hold (see
// IsValidKey, IsValidSectionName). Files are read as UTF-8, else Windows-1252, and written as
// UTF-8 with CR LF line ends; a missing file reads as empty.
//
// The parsed file is kept while the file on disk is unchanged (same inode, size and times, and
// those times older than the clock's current tick), so reads cost no file read; a write made by
// another object or program is seen at the next call.
// Writes made inside a Batch reach the file in one atomic save when the batch is committed.
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TStringList.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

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
    // Reads the file from disk again, even when it looks unchanged.
    void Refresh();

    // A key is written as "key=value": it holds no "=" and no line break and does not begin
    // with ";" (a comment) or "[" (a section). A section name holds no "]" and no line break.
    // Blanks around either are not part of the name.
    static bool IsValidKey(const QString& key);
    static bool IsValidSectionName(const QString& section);

    // Writes made while a batch is open are saved once, atomically, by Commit; a batch that ends
    // without Commit (an exception on the way) drops them, and the file stays as it was. Batches
    // nest: the outermost Commit saves.
    class Batch {
    public:
        explicit Batch(TIniFile& ini);
        ~Batch();
        void Commit();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TIniFile& ini_;
        bool done_ = false;
    };

private:
    // One section as it stands in the file: its header line (none for the lines before the first
    // section) and its lines, with the first line of each key by its case-folded name.
    struct Section {
        QString header;
        QString foldedName;
        QStringList lines;
        QHash<QString, int> keyLines;
    };
    struct FileStamp {
        bool exists = false;
        int64_t size = 0, inode = 0, modifiedNs = 0, changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const QString& fileName);
    static bool IsRacy(const FileStamp& stamp);

    void Load() const;
    void LoadForWrite();
    void Parse(const QString& text) const;
    void IndexKeys(Section& section) const;
    void IndexSections() const;
    void Changed();
    void Save();
    void EndBatch(bool commit);
    const Section* FindSection(const QString& section) const;
    Section* FindSection(const QString& section);
    int FindKey(const Section& section, const QString& key) const;
    int InsertionPoint(const Section& section) const;
    QString ReadTrimmed(const QString& section, const QString& key) const;
    void CheckNames(const QString& section, const QString& key) const;

    QString fileName_;
    mutable std::vector<Section> sections_;          // [0]: the lines before the first section
    mutable QHash<QString, int> sectionIndex_;       // first section of each case-folded name
    mutable FileStamp stamp_;
    mutable bool loaded_ = false;
    mutable bool unreadable_ = false;  // the file exists but could not be read
    int batchDepth_ = 0;
    bool unsaved_ = false;             // a batch holds changes the file does not have yet
};
