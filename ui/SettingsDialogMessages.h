#pragma once
// Numbers of the message-table entries used by the settings dialogs.

constexpr int msgNotANumberFmt = 5300;     // "Нечисловое значение: %s - возможно ..."
constexpr int msgOutOfRangeFmt = 5301;     // field, lowest, highest
constexpr int msgAboveMinRangeFmt = 5302;  // field, bound below (excluded), highest
constexpr int msgNoModelsIni = 5303;
constexpr int msgNoResultsDir = 5304;
constexpr int msgBadSuffixFmt = 5305;      // a suffix that would take the result out of its folder
constexpr int msgModelsIniNoIniFmt = 5306;  // the models file names a file that is no ini (an image)
