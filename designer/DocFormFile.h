#pragma once
// The ".form" file of a form document: lines of a key ("Name: ") and its value that name the
// form, its print options and its page files. Keys are found at line starts, case-sensitively,
// in any order; repeated keys are taken first to last and lines with other keys are ignored.
// Written in UTF-8 with LF line ends; CR LF and CR are read too.
#include "designer/DocEnums.h"
#include "platform/report/ReportTypes.h"
#include <QString>
#include <QStringList>
#include <optional>

class DocFormFile {
public:
    DocFormFile() = default;
    // Reads the file at once; see Read.
    explicit DocFormFile(const QString& fileName);

    // Reads FileName; false, with every field empty, when the file cannot be read.
    bool Read();
    // Writes the fields to path (FileName when empty), replacing the file only once the new
    // one is complete; false with the reason in error.
    bool Save(const QString& path, QString& error) const;
    // The lines Save writes, in their order.
    QStringList Lines() const;

    QString FileName;
    QString Name;
    bool FormEdit = false;
    TDuplex Duplex = dupSimplex;
    // Only when the file gives a value.
    std::optional<PrintWhatStuff> PrintWhat;
    QStringList Pages;

private:
    void Clear();
};
