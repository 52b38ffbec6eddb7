#pragma once
// Numbers of the message-table entries used by the settings dialogs.

constexpr int msgNotANumberFmt = 5200;     // "Нечисловое значение: %s - возможно ..."
constexpr int msgOutOfRangeFmt = 5201;     // field, lowest, highest
constexpr int msgAboveMinRangeFmt = 5202;  // field, bound below (excluded), highest
constexpr int msgNoModelsIni = 5203;
constexpr int msgNoResultsDir = 5204;
