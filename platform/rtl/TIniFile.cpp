#include "platform/rtl/TIniFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextFile.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>
#include <ctime>
#include <utility>

namespace {

// Names are compared in their case-folded form.
QString Folded(const QString& name) { return name.trimmed().toCaseFolded(); }

bool HasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

bool IsBlankLine(const QString& line) { return line.trimmed().isEmpty(); }

bool IsComment(const QString& line) { return line.trimmed().startsWith(u';'); }

bool IsSectionHeader(const QString& line) { return line.trimmed().startsWith(u'['); }

QString SectionNameOf(const QString& header) {
    const QString body = header.trimmed().mid(1);
    const int close = body.indexOf(u']');
    return (close < 0 ? body : body.left(close)).trimmed();
}

// A key line is "key=value" inside a section; comments and other lines are kept but never read.
bool IsKeyLine(const QString& line) {
    return line.contains(u'=') && !IsComment(line) && !IsSectionHeader(line);
}

QString KeyOf(const QString& line) { return line.left(line.indexOf(u'=')).trimmed(); }

// Blanks around the value are not part of it, and a value in matching quotes loses them.
QString ValueOf(const QString& line) {
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    int pos = 0;
    while (pos < text.size()) {
        const int start = pos;
        while (pos < text.size() && text[pos] != u'\r' && text[pos] != u'\n') ++pos;
        lines << text.mid(start, pos - start);
        if (pos < text.size() && text[pos] == u'\r') ++pos;
        if (pos < text.size() && text[pos] == u'\n') ++pos;
    }
    return lines;
}

// A line break in a value would start new lines in the file and could forge other keys and
// sections, so it is stored as a blank.
QString SingleLine(QString value) {
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

bool ParseHexInteger(const QString& text, int& value) {
    if (text.size() <= 2 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X')) return false;
    bool ok = false;
    const qulonglong number = text.mid(2).toULongLong(&ok, 16);
    if (!ok || number > 0xFFFFFFFFull) return false;
    value = static_cast<int>(static_cast<quint32>(number));
    return true;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) {}

bool TIniFile::IsValidKey(const QString& key) {
    const QString name = key.trimmed();
    return !HasLineBreak(name) && !name.contains(u'=') && !name.startsWith(u';') &&
           !name.startsWith(u'[');
}

bool TIniFile::IsValidSectionName(const QString& section) {
    return !HasLineBreak(section) && !section.contains(u']');
}

void TIniFile::CheckNames(const QString& section, const QString& key) const {
    if (!IsValidSectionName(section))
        throw EIniFileException(QStringLiteral("Unable to write to %1: a section name cannot hold \"]\" "
                                               "or a line break (\"%2\")").arg(fileName_, section));
    if (!IsValidKey(key))
        throw EIniFileException(QStringLiteral("Unable to write to %1: a key cannot hold \"=\" or a line "
                                               "break, nor begin with \";\" or \"[\" (\"%2\")").arg(fileName_, key));
}

TIniFile::FileStamp TIniFile::StampOf(const QString& fileName) {
    struct stat info {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.inode = static_cast<int64_t>(info.st_ino);
    stamp.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

void TIniFile::Refresh() {
    if (unsaved_) return;  // the open batch's changes are what the file is about to hold
    loaded_ = false;
    Load();
}

// The stamp is taken before the read: a change made while reading shows at the next call.
void TIniFile::Load() const {
    if (unsaved_) return;
    const FileStamp stamp = StampOf(fileName_);
    if (loaded_ && stamp == stamp_ && !IsRacy(stamp_)) return;
    QString text;
    unreadable_ = !qor::ReadTextFile(fileName_, text) && stamp.exists;
    Parse(text);
    stamp_ = stamp;
    loaded_ = !unreadable_;
}

// File times advance in clock ticks: a file changed within the current tick may change again
// within it, same size and same times, so it is not taken as unchanged until the tick is over.
bool TIniFile::IsRacy(const FileStamp& stamp) {
    if (!stamp.exists) return false;
    timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return stamp.modifiedNs >= nowNs || stamp.changedNs >= nowNs;
}

void TIniFile::Parse(const QString& text) const {
    sections_.clear();
    sections_.emplace_back();
    for (const QString& line : SplitLines(text)) {
        if (IsSectionHeader(line)) {
            Section section;
            section.header = line;
            section.foldedName = Folded(SectionNameOf(line));
            sections_.push_back(std::move(section));
        } else {
            sections_.back().lines << line;
        }
    }
    for (size_t i = 1; i < sections_.size(); ++i) IndexKeys(sections_[i]);
    IndexSections();
}

// Walked from the end, so that the first line of a key is the one that stays.
void TIniFile::IndexKeys(Section& section) const {
    section.keyLines.clear();
    for (int i = int(section.lines.size()) - 1; i >= 0; --i)
        if (IsKeyLine(section.lines[i])) section.keyLines[Folded(KeyOf(section.lines[i]))] = i;
}

void TIniFile::IndexSections() const {
    sectionIndex_.clear();
    for (int i = int(sections_.size()) - 1; i >= 1; --i) sectionIndex_[sections_[i].foldedName] = i;
}

void TIniFile::LoadForWrite() {
    Load();
    // Writing over a file that could not be read would lose everything in it.
    if (unreadable_) throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName_));
}

void TIniFile::Changed() {
    if (batchDepth_ > 0)
        unsaved_ = true;
    else
        Save();
}

void TIniFile::Save() {
    QString text;
    for (const Section& section : sections_) {
        if (!section.header.isNull()) text += section.header + QStringLiteral("\r\n");
        for (const QString& line : section.lines) text += line + QStringLiteral("\r\n");
    }
    QString error;
    if (!qor::WriteFileWhole(fileName_, text.toUtf8(), &error)) {
        loaded_ = false;  // what is in memory is not what the file holds
        throw EIniFileException(error);
    }
    stamp_ = StampOf(fileName_);
    loaded_ = true;
}

TIniFile::Batch::Batch(TIniFile& ini) : ini_(ini) { ++ini_.batchDepth_; }

TIniFile::Batch::~Batch() {
    if (!done_) ini_.EndBatch(false);
}

void TIniFile::Batch::Commit() {
    done_ = true;
    ini_.EndBatch(true);
}

void TIniFile::EndBatch(bool commit) {
    if (batchDepth_ == 0) return;  // an inner batch was dropped: so is everything around it
    if (!commit) {
        batchDepth_ = 0;
        if (unsaved_) loaded_ = false;
        unsaved_ = false;
        return;
    }
    if (--batchDepth_ > 0 || !unsaved_) return;
    unsaved_ = false;
    Save();
}

const TIniFile::Section* TIniFile::FindSection(const QString& section) const {
    const int index = sectionIndex_.value(Folded(section), -1);
    return index < 0 ? nullptr : &sections_[size_t(index)];
}

TIniFile::Section* TIniFile::FindSection(const QString& section) {
    return const_cast<Section*>(std::as_const(*this).FindSection(section));
}

int TIniFile::FindKey(const Section& section, const QString& key) const {
    return section.keyLines.value(Folded(key), -1);
}

// After the section's last line of content, before the blank lines that end it; comments after
// those blank lines belong to the next section. No key line ever follows this point.
int TIniFile::InsertionPoint(const Section& section) const {
    const QStringList& lines = section.lines;
    int pos = int(lines.size());
    while (pos > 0 && (IsBlankLine(lines[pos - 1]) || IsComment(lines[pos - 1]))) --pos;
    while (pos < lines.size() && !IsBlankLine(lines[pos])) ++pos;
    return pos;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    Load();
    const Section* found = FindSection(section);
    const int line = found ? FindKey(*found, key) : -1;
    return line < 0 ? fallback : ValueOf(found->lines[line]);
}

QString TIniFile::ReadTrimmed(const QString& section, const QString& key) const {
    return ReadString(section, key, QString()).trimmed();
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    CheckNames(section, key);
    LoadForWrite();
    const QString entry = key.trimmed() + u'=' + SingleLine(value);
    if (Section* found = FindSection(section)) {
        if (const int line = FindKey(*found, key); line >= 0) {
            found->lines[line] = KeyOf(found->lines[line]) + u'=' + SingleLine(value);  // the key keeps its spelling
        } else {
            const int pos = InsertionPoint(*found);
            found->lines.insert(pos, entry);
            found->keyLines.insert(Folded(key), pos);
        }
    } else {
        Section added;
        added.header = QStringLiteral("[%1]").arg(section.trimmed());
        added.foldedName = Folded(section);
        added.lines << entry;
        added.keyLines.insert(Folded(key), 0);
        sections_.push_back(std::move(added));
        sectionIndex_.insert(Folded(section), int(sections_.size()) - 1);
    }
    Changed();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    const QString text = ReadTrimmed(section, key);
    int value = 0;
    if (ParseHexInteger(text, value)) return value;
    return TryStrToInt(text, value) ? value : fallback;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double fallback) const {
    double value = 0;
    return TryStrToFloat(ReadTrimmed(section, key), value) ? value : fallback;
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, FloatToStr(value));
}

TDateTime TIniFile::ReadDateTime(const QString& section, const QString& key, TDateTime fallback) const {
    TDateTime value = 0;
    return TryStrToDateTime(ReadTrimmed(section, key), value) ? value : fallback;
}

void TIniFile::WriteDateTime(const QString& section, const QString& key, TDateTime value) {
    WriteString(section, key, DateTimeToStr(value));
}

TDateTime TIniFile::ReadDate(const QString& section, const QString& key, TDateTime fallback) const {
    TDateTime value = 0;
    return TryStrToDate(ReadTrimmed(section, key), value) ? value : fallback;
}

void TIniFile::WriteDate(const QString& section, const QString& key, TDateTime value) {
    WriteString(section, key, DateToStr(value));
}

QStringList TIniFile::Sections() const {
    Load();
    QStringList names;
    QSet<QString> seen;
    for (size_t i = 1; i < sections_.size(); ++i) {
        if (seen.contains(sections_[i].foldedName)) continue;
        seen.insert(sections_[i].foldedName);
        names << SectionNameOf(sections_[i].header);
    }
    return names;
}

QStringList TIniFile::Keys(const QString& section) const {
    Load();
    QStringList keys;
    const Section* found = FindSection(section);
    if (!found) return keys;
    QSet<QString> seen;
    for (const QString& line : found->lines) {
        if (!IsKeyLine(line)) continue;
        const QString key = KeyOf(line);
        if (key.isEmpty() || seen.contains(Folded(key))) continue;
        seen.insert(Folded(key));
        keys << key;
    }
    return keys;
}

void TIniFile::ReadSections(TStringList& sections) const {
    sections.Clear();
    for (const QString& name : Sections()) sections.Add(name);
}

void TIniFile::ReadSection(const QString& section, TStringList& keys) const {
    keys.Clear();
    for (const QString& key : Keys(section)) keys.Add(key);
}

void TIniFile::ReadSectionValues(const QString& section, TStringList& lines) const {
    lines.Clear();
    const QStringList keys = Keys(section);  // loads the file
    const Section* found = FindSection(section);
    for (const QString& key : keys) lines.Add(key + u'=' + ValueOf(found->lines[FindKey(*found, key)]));
}

void TIniFile::EraseSection(const QString& section) {
    LoadForWrite();
    const QString name = Folded(section);
    const size_t before = sections_.size();
    std::erase_if(sections_, [&](const Section& s) { return !s.header.isNull() && s.foldedName == name; });
    if (sections_.size() == before) return;
    IndexSections();
    Changed();
}

// Every line of the key goes, so that no older duplicate comes to light.
void TIniFile::DeleteKey(const QString& section, const QString& key) {
    LoadForWrite();
    Section* found = FindSection(section);
    if (!found || FindKey(*found, key) < 0) return;
    const QString name = Folded(key);
    found->lines.removeIf([&](const QString& line) { return IsKeyLine(line) && Folded(KeyOf(line)) == name; });
    IndexKeys(*found);
    Changed();
}

bool TIniFile::SectionExists(const QString& section) const {
    // A section counts only when it holds a key, as the classic ini classes have it.
    return !Keys(section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    if (key.trimmed().isEmpty()) return false;
    Load();
    const Section* found = FindSection(section);
    return found && FindKey(*found, key) >= 0;
}
