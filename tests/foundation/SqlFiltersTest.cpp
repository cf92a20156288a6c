/*
 * Checks the SQL conditions that narrow bond, relative and funeral queries. The results are
 * compared as exact text, so spacing and parentheses inside the expected strings count. The bond
 * filters return a complete where clause, the other two a bare condition that still needs one.
 * Empty text means no restriction.
 */
#include "foundation/Qorsqlfilters.h"
#include <gtest/gtest.h>

namespace {

const TDateTime kJan1 = EncodeDate(2008, 1, 1);
const TDateTime kJan31 = EncodeDate(2008, 1, 31);

TEST(SqlFilters, BondFilter) {
    // Names are split at commas and spaces, so a name of two words has to be in double quotes to
    // stay whole. ALL lifts the filter when it stands alone; within a list it is a name like the
    // others. An apostrophe is doubled inside the literal.
    const std::pair<const char*, const char*> cases[] = {
        {"Informant", "where Bond = 'Informant'"},
        {"ALL", ""},
        {"", ""},
        {"Informant,Payor", "where Bond = 'Informant' or Bond = 'Payor'"},
        {"Funeral Home,Cemetery", "where Bond = 'Funeral' or Bond = 'Home' or Bond = 'Cemetery'"},
        {"\"Funeral Home\",Cemetery", "where Bond = 'Funeral Home' or Bond = 'Cemetery'"},
        {"all,Payor", "where Bond = 'all' or Bond = 'Payor'"},
        {"Father's Side", "where Bond = 'Father''s Side'"},
    };
    for (const auto& [names, expected] : cases)
        EXPECT_EQ(SqlBondFilter(names).toStdString(), expected) << names;
}

TEST(SqlFilters, MultiBondFilter) {
    TStringList names;
    EXPECT_EQ(SqlMultiBondFilter(names), "");
    names.Add("Deceased");
    EXPECT_EQ(SqlMultiBondFilter(names), "where Bond = 'Deceased'");
}

TEST(SqlFilters, RelativeFilter) {
    // A date of 0 means no limit on that side. An option outside the known ones, such as 99, falls
    // back to the plain relative condition.
    const std::tuple<int, TDateTime, TDateTime, const char*> cases[] = {
        {AllRecords, 0, 0, "Bond = 'Relative'"},
        {Father, 0, 0, "( Bond = 'Relative') and (lcase(Relationship) = 'father')"},
        {LivingRelatives, kJan1, 0,
         "(( Bond = 'Relative') and (OnObit = True and Deceased = False)) and (DeathDate >= '1/1/2008')"},
        {AllRecords, 0, kJan31, "(Bond = 'Relative') and (DeathDate <= '1/31/2008')"},
        {Spouse, 0, 0, "( Bond = 'Relative') and (lcase(Relationship) in ('wife' , 'husband' , 'spouse'))"},
        {99, 0, 0, "Bond = 'Relative'"},
    };
    // The cast lets a row carry a number that is not a named option.
    for (const auto& [option, from, to, expected] : cases)
        EXPECT_EQ(SqlRelativeFilter(static_cast<QORRelativesOptions>(option), from, to).toStdString(), expected);
}

TEST(SqlFilters, FuneralFilter) {
    // An unknown status, here 42, adds no condition of its own, but the date limits still apply.
    const std::tuple<int, TDateTime, TDateTime, const char*> cases[] = {
        {QorAllPreneedAtneed, 0, 0, ""},
        {QorWasPreneed, 0, 0, "IsAtneed = True and HasPreneed = True"},
        {QorAllAtneed, kJan1, kJan31, "IsAtneed = True and DeathDate >= '1/1/2008' and DeathDate <= '1/31/2008'"},
        {QorAllPreneedAtneed, kJan1, 0, "DeathDate >= '1/1/2008'"},
        {QorNeitherPnAr, 0, 0, "IsAtneed = False and HasPreneed = False"},
        {42, 0, kJan31, "DeathDate <= '1/31/2008'"},
    };
    for (const auto& [status, from, to, expected] : cases)
        EXPECT_EQ(SqlFuneralFilter(static_cast<QorPnStatus>(status), from, to).toStdString(), expected);
}

}  // namespace
