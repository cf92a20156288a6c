#pragma once
// The table-file extensions and the functions that put one on a table name or path.
#include <QString>

QString AsBdeFile(const QString& name);
QString AsAdtFile(const QString& name);
QString AsDataFile(const QString& name);
QString AsIndexFile(const QString& name);
QString AsMemoFile(const QString& name);
