#include "platform/rtl/TIniFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFile.h"
#include <QFileInfo>

namespace {

bool SameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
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

void TIniFile::Refresh() { Load(); }

void TIniFile::Load() const {
    QString text;
    unreadable_ = !qor::ReadTextFile(fileName_, text) && QFileInfo::exists(fileName_);
    lines_ = SplitLines(text);
}

void TIniFile::LoadForWrite() {
    Load();
    // Writing over a file that could not be read would lose everything in it.
    if (unreadable_) throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName_));
}

void TIniFile::Save() {
    QString text;
    for (const QString& line : lines_) text += line + QStringLiteral("\r\n");
    if (!qor::SaveFileAtomically(fileName_, text.toUtf8()))
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName_));
}

TIniFile::SectionSpan TIniFile::FindSection(const QString& section) const {
    const QString name = section.trimmed();
    SectionSpan span;
    for (int i = 0; i < lines_.size(); ++i) {
        if (!IsSectionHeader(lines_[i])) continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (SameName(SectionNameOf(lines_[i]), name)) span.header = i;
    }
    if (span.header >= 0) span.end = int(lines_.size());
    return span;
}

int TIniFile::FindKey(const SectionSpan& span, const QString& key) const {
    const QString name = key.trimmed();
    for (int i = span.header + 1; i < span.end; ++i)
        if (IsKeyLine(lines_[i]) && SameName(KeyOf(lines_[i]), name)) return i;
    return -1;
}

// After the section's last line of content, before the blank lines that end it; comments after
// those blank lines belong to the next section.
int TIniFile::InsertionPoint(const SectionSpan& span) const {
    int pos = span.end;
    while (pos > span.header + 1 && (IsBlankLine(lines_[pos - 1]) || IsComment(lines_[pos - 1]))) --pos;
    while (pos < span.end && !IsBlankLine(lines_[pos])) ++pos;
    return pos;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    Load();
    const SectionSpan span = FindSection(section);
    if (span.header < 0) return fallback;
    const int line = FindKey(span, key);
    return line < 0 ? fallback : ValueOf(lines_[line]);
}

QString TIniFile::ReadTrimmed(const QString& section, const QString& key) const {
    return ReadString(section, key, QString()).trimmed();
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    LoadForWrite();
    const QString text = SingleLine(value);
    const SectionSpan span = FindSection(section);
    if (span.header < 0) {
        lines_ << QStringLiteral("[%1]").arg(section.trimmed()) << key.trimmed() + u'=' + text;
    } else if (const int line = FindKey(span, key); line >= 0) {
        lines_[line] = KeyOf(lines_[line]) + u'=' + text;  // the key keeps its spelling
    } else {
        lines_.insert(InsertionPoint(span), key.trimmed() + u'=' + text);
    }
    Save();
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
    for (const QString& line : lines_) {
        if (!IsSectionHeader(line)) continue;
        const QString name = SectionNameOf(line);
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    }
    return names;
}

QStringList TIniFile::Keys(const QString& section) const {
    Load();
    const SectionSpan span = FindSection(section);
    QStringList keys;
    for (int i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        if (!IsKeyLine(lines_[i])) continue;
        const QString key = KeyOf(lines_[i]);
        if (!key.isEmpty() && !keys.contains(key, Qt::CaseInsensitive)) keys << key;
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
    const SectionSpan span = FindSection(section);
    for (const QString& key : keys) lines.Add(key + u'=' + ValueOf(lines_[FindKey(span, key)]));
}

void TIniFile::EraseSection(const QString& section) {
    LoadForWrite();
    bool erased = false;
    for (SectionSpan span = FindSection(section); span.header >= 0; span = FindSection(section)) {
        lines_.remove(span.header, span.end - span.header);
        erased = true;
    }
    if (erased) Save();
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    LoadForWrite();
    SectionSpan span = FindSection(section);
    bool deleted = false;
    // Every line of the key goes, so that no older duplicate comes to light.
    for (int line = FindKey(span, key); span.header >= 0 && line >= 0; line = FindKey(span, key)) {
        lines_.removeAt(line);
        --span.end;
        deleted = true;
    }
    if (deleted) Save();
}

bool TIniFile::SectionExists(const QString& section) const {
    // A section counts only when it holds a key, as the classic ini classes have it.
    return !Keys(section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return Keys(section).contains(key.trimmed(), Qt::CaseInsensitive);
}
