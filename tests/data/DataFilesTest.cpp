/*
 * Checks the helpers that put table, index and memo extensions on file names, and the BDE calls
 * that give the same answer whatever they are asked.
 */
#include "data/Bdeparams.h"
#include "data/Datafiles.h"
#include "platform/db/EDatabaseError.h"
#include <gtest/gtest.h>

namespace {

TEST(DataFiles, ExtensionsOnNamesAndPaths) {
    const std::tuple<QString (*)(const QString&), const char*, const char*> cases[] = {
        {AsDataFile, "Person", "Person.adt"},
        {AsDataFile, "Person.dbf", "Person.adt"},
        {AsDataFile, "Data/Person", "Data/Person.adt"},
        {AsBdeFile, "Funeral.adt", "Funeral.dbf"},
        {AsIndexFile, "Funeral", "Funeral.adi"},
        {AsMemoFile, "Funeral", "Funeral.adm"},
        {AsAdtFile, "Person.adt", "Person.adt"},
        {AsDataFile, "", ""},
        {AsDataFile, "Data/", "Data/"},
    };
    // An existing extension is replaced and the folder part kept. An empty name, or one ending in
    // a slash, has no file name to extend and comes back unchanged.
    for (const auto& [as, name, expected] : cases) EXPECT_EQ(as(name).toStdString(), expected) << name;
    for (const char* name : {"Person", "a/b.c", "", "x.adt"}) EXPECT_EQ(AsDataFile(name), AsAdtFile(name));
}

TEST(BdeParameters, FixedAnswers) {
    EXPECT_EQ(GetBdeParameter("", ""), "Not Found");
    EXPECT_EQ(GetBdeParameter("\\DRIVERS\\PARADOX", "NET DIR"), "Not Found");
    EXPECT_FALSE(MakeBdeParameterAtLeast("a", "b", 5));
    EXPECT_FALSE(ForceBdeParameter("a", "b", "c"));
    EDatabaseError duplicate("Key violation");
    // Even an exception whose text reads "Key violation" gives false, so callers cannot detect
    // duplicates this way.
    EXPECT_FALSE(KeyViolation(duplicate));
    EXPECT_FALSE(BDEError(duplicate, 9729));
}

}  // namespace
