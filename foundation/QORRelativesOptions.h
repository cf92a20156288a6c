#pragma once
// Which relatives of a case a list shows.
enum QORRelativesOptions {
    AllRecords, AllRelatives, LivingRelatives, DeceasedRelatives, Spouse, SurvivingSpouse,
    Father, Mother, Pallbearers, Honorary, Ushers
};
