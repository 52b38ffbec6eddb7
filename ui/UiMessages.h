#pragma once
// Numbers of the message-table entries used by the windows of ui/.

// Main window: command line and file filters.
constexpr int msgFilesNotFoundFmt = 5100;  // "Следующие файлы не найдены: %s"
constexpr int msgMoreFilesNotFoundFmt = 5142;  // "... и ещё %d": the names the box leaves out
constexpr int msgFilterAllFiles = 5101;    // the eight filter items 5101..5108
constexpr int msgNoDesktop = 5140;
constexpr int msgDisplayUnreachableFmt = 5141;

// Main window: the explanation text (UpdateInfo).
constexpr int msgInfoChooseOperations = 5110;
constexpr int msgInfoFilesWillBe = 5111;
constexpr int msgInfoFromList = 5112;
constexpr int msgInfoFoundInDirFmt = 5113;
constexpr int msgInfoWithSubdirs = 5114;
constexpr int msgInfoFileTypeFmt = 5115;
constexpr int msgInfoOriented = 5116;
constexpr int msgInfoDatPerSheet = 5117;
constexpr int msgInfoAscForRun = 5118;
constexpr int msgInfoDmfForRun = 5119;
constexpr int msgInfoRotated = 5120;
constexpr int msgInfoAndCropped = 5121;
constexpr int msgInfoCropped = 5122;
constexpr int msgInfoConvertedFmt = 5123;
constexpr int msgInfoRenamed = 5124;
constexpr int msgInfoSavedIn = 5125;
constexpr int msgInfoSourceDirs = 5126;
constexpr int msgInfoDirFmt = 5127;
constexpr int msgInfoKeepStructure = 5128;
constexpr int msgInfoStoredInFmt = 5129;
constexpr int msgInfoInTiff = 5130;
constexpr int msgInfoInTiffElseFmt = 5131;
constexpr int msgInfoDots = 5132;
constexpr int msgInfoHowToChange = 5133;

// Instruction window: the RTF reader's complaints.
constexpr int msgInstructionBrokenFmt = 5600;  // "Ошибка в файле инструкции %s: %s"
constexpr int msgRtfNotRtf = 5601;
constexpr int msgRtfUnclosedGroup = 5602;
constexpr int msgRtfCutCharFmt = 5603;
constexpr int msgRtfTooDeepFmt = 5604;
