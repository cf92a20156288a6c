#pragma once
// A temporary installation: the install root Prog with the program folder Prog/Bin (where
// ads.ini is found while adsini_path is unset), and helpers for data folders and the
// environment variables the data paths read.
#include "platform/db/Database.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/dbcontrols/TwwDBRichEdit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include <QDir>
#include <QRegularExpression>
#include <tuple>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>
#include <vector>

namespace qor::test {

// Sets or unsets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<QString> value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) saved_ = qEnvironmentVariable(name);
        if (value) qputenv(name, value->toUtf8());
        else qunsetenv(name);
    }
    ~EnvVar() {
        if (saved_) qputenv(name_, saved_->toUtf8());
        else qunsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<QString> saved_;
};

// Restores the current folder at the end of a scope.
class CurrentFolderGuard {
public:
    ~CurrentFolderGuard() { QDir::setCurrent(saved_); }

private:
    QString saved_ = QDir::currentPath();
};

class InstallTree {
public:
    InstallTree() {
        QDir().mkpath(Bin());
        SetProgramFolder(Bin());
    }
    QString Root() const { return temp_.File("Prog"); }
    QString Bin() const { return temp_.File("Prog/Bin"); }
    QString File(const QString& name) const { return temp_.File(name); }
    QString AdsIni() const { return Bin() + "/ads.ini"; }

    void WriteAdsIni(const QString& text) const { Write(AdsIni(), text); }
    QString ReadAdsIni() const { return Read(AdsIni()); }

    static void Write(const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }
    static QString Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    TempFolder temp_;
    EnvVar adsIniPath_{"adsini_path", std::nullopt};
    EnvVar adsIniPathUpper_{"ADSINI_PATH", std::nullopt};
};

// Small tables of the shape the empty data set and a data folder have.
inline db::TableDef SimpleTable(const QString& name) {
    db::TableDef table;
    table.name = name;
    for (const auto& [field, type, length] : {std::tuple{"RowId", aftAutoInc, 0}, std::tuple{"ID", aftInteger, 0},
                                               std::tuple{"Name", aftCharacter, 40}}) {
        db::FieldDef def;
        def.name = field;
        def.type = type;
        def.length = length;
        table.fields.push_back(def);
    }
    return table;
}

// A data folder holding the named tables, each with the given number of rows.
inline void MakeDataFolder(const QString& folder, const QStringList& tables, int rows) {
    QDir().mkpath(folder);
    std::vector<db::TableDef> defs;
    for (const QString& table : tables) defs.push_back(SimpleTable(table));
    auto db = db::Database::Open(folder, defs);
    for (const QString& table : tables)
        for (int i = 1; i <= rows; ++i)
            db->Execute("insert into " + table + " (ID, Name) values (?, ?)", {Variant(i), Variant(table)});
}

inline int RowCount(const QString& folder, const QString& table) {
    auto db = db::Database::Open(folder, false);
    if (!db->TableExists(table)) return -1;
    return db->Query("select count(*) from " + table).rows.at(0).at(0).AsInteger();
}

// The lines of a log control, and the colour of a line's first character.
inline QStringList LogLines(const TwwDBRichEdit& log) {
    QStringList lines;
    for (int i = 0; i < log.LineCount(); ++i) lines << log.Line(i);
    return lines;
}
inline QColor LineColor(const QTextEdit& log, int line) {
    // An empty line has no fragment to ask; its block's own format is what a typed character takes.
    const QTextBlock block = log.document()->findBlockByNumber(line);
    const QTextBlock::iterator first = block.begin();
    const QTextCharFormat format = first.atEnd() ? block.charFormat() : first.fragment().charFormat();
    return format.foreground().color();
}

}  // namespace qor::test
