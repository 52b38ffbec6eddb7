#pragma once
// Numbers of the message-table entries used by the settings dialogs.

constexpr int msgNotANumberFmt = 5300;     // "Нечисловое значение: %s - возможно ..."
constexpr int msgOutOfRangeFmt = 5301;     // field, lowest, highest
constexpr int msgAboveMinRangeFmt = 5302;  // field, bound below (excluded), highest
constexpr int msgNoModelsIni = 5303;
constexpr int msgNoResultsDir = 5304;
constexpr int msgBadSuffixFmt = 5305;      // a suffix that would take the result out of its folder
constexpr int msgModelsIniNoIniFmt = 5306;  // the models file names a file that is no ini (an image)
constexpr int msgTextTooLongFmt = 5307;     // a text longer than a path can be (the limit in bytes)
constexpr int msgTextNotKept = 5308;        // a text the settings file would not give back as written
