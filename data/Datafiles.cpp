/*
 * Builds table-file names by handing ChangeExt one fixed extension per kind, so the data, index
 * and memo names made from one table differ only there.
 */
#include "data/Datafiles.h"
#include "foundation/Qorpaths.h"

namespace {
const QString BdeFileExt = ".dbf";
const QString AdtFileExt = ".adt";
// Makes AsDataFile give the same name as AsAdtFile.
const QString DataFileExt = AdtFileExt;
const QString IndexFileExt = ".adi";
const QString MemoFileExt = ".adm";
}  // namespace

QString AsBdeFile(const QString& name) { return ChangeExt(name, BdeFileExt); }
QString AsAdtFile(const QString& name) { return ChangeExt(name, AdtFileExt); }
QString AsDataFile(const QString& name) { return ChangeExt(name, DataFileExt); }
QString AsIndexFile(const QString& name) { return ChangeExt(name, IndexFileExt); }
QString AsMemoFile(const QString& name) { return ChangeExt(name, MemoFileExt); }
