#pragma once
// Which relatives of a case a list shows.
enum QORRelativesOptions : int {
    AllRecords, AllRelatives, LivingRelatives, DeceasedRelatives, Spouse, SurvivingSpouse,
    Father, Mother, Pallbearers, Honorary, Ushers
};
