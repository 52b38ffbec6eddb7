#pragma once
// Numbers of the message-table entries used by the image steps of the batch
// run (steps 3 to 11), the result names and the file-operation lines.

// Step 3, load.
constexpr int msgLoadingRaster = 65219;        // "Загрузка растра..."
constexpr int msgLoadRasterError = 65122;      // "Ошибка загрузки растра"
// Step 4, histogram.
constexpr int msgBuildingHistogram = 65220;    // "Построение гистограммы..."
constexpr int msgThresholdFmt = 65221;         // "Пороговый уровень: %d"
constexpr int msgHistogramError = 65123;       // "Ошибка при построениии гистограммы"
// Step 5, frame search.
constexpr int msgSearchingFrame = 65222;       // "Поиск рамки карты..."
constexpr int msgUnknownResolution = 65228;    // "Неизвестное разрешение изображения"
constexpr int msgDefaultResolutionFmt = 65229; // "Будет использовано разрешение по умолчанию: %4.0f dpi"
constexpr int msgFrameTooLargeFmt = 65151;     // "Размер сторон найденной рамки превышает допустимый на: %4.2f м"
constexpr int msgFrameFound = 65223;           // "Рамка карты обнаружена"
constexpr int msgResidualsFmt = 65230;         // "Погрешность:  Dx=%4.2f  Dy=%4.2f м"
// Step 6, manual orientation.
constexpr int msgHandsOrienting = 65200;       // "Выполняется ручное ориентирование..."
constexpr int msgHandsOrientedFmt = 65201;     // "Растр успешно сориентирован: %s"
constexpr int msgHandsOrientError = 65202;     // "Ошибка при ручном ориентировании"
// Step 7, rotation.
constexpr int msgRotating = 65250;             // "Выполняется разворот изображения..."
constexpr int msgRotatedFmt = 65249;           // "Изображение развернуто на угол: %3.1f°"
constexpr int msgRotateError = 65256;          // "Ошибка при развороте изображения"
// Step 8, crop.
constexpr int msgCropping = 65252;             // "Выполняется обрезка изображения..."
constexpr int msgCropped = 65251;              // "Края изображения были обрезаны"
constexpr int msgCropError = 65257;            // "Ошибка при обрезке изображения"
// Step 9, copy or move.
constexpr int msgMovingFile = 65271;           // "Перемещение файла..."
constexpr int msgCopyingFile = 65272;          // "Копирование файла..."
constexpr int msgMoveErrorFmt = 65264;         // "Ошибка при перемещении файла в: %s"
constexpr int msgCopyErrorFmt = 65265;         // "Ошибка при копировании файла в: %s"
// Step 10, save (65294 "Ошибка при сохранении файла: %s" is msgFileSaveErrorFmt).
constexpr int msgCornersMarked = 65276;        // "Найденные углы рамки обозначены"
constexpr int msgWritingFileFmt = 65279;       // "Запись в файл: %s ..."
constexpr int msgFileWritten = 65248;          // "Файл записан"
constexpr int msgSourceDeleted = 65270;        // "Исходный файл удален"
constexpr int msgDeleteErrorFmt = 65268;       // "Ошибка при удалении файла: %s"
// Step 11, orientation data.
constexpr int msgOrientationWrittenFmt = 65253;  // "Данные ориентирования записаны в %s"
constexpr int msgTiffOrientationErrorFmt = 65254;  // "Ошибка при записи данных ориентирования в Tiff: %s"
constexpr int msgIniOrientationErrorFmt = 65255;   // "Ошибка при записи данных ориентирования в Ini: %s"
// File-operation lines ("Files.txt").
constexpr int msgOpCopied = 65176;             // "скопирован в"
constexpr int msgOpMoved = 65177;              // "перемещен в"
constexpr int msgOpDeleted = 65178;            // "удален"

// This build's own messages.
// Step 11 after a failed copy, move or save: there is no result to describe.
constexpr int msgNoResultForOrientation = 4300;
// A destination that names another file of the run is not replaced.
constexpr int msgDestinationInUseFmt = 4301;
// Step 6 in a program without the manual orientation window.
constexpr int msgNoHandsOrientation = 4302;
// A result name (suffix or nomenclature) that would leave its folder.
constexpr int msgResultNameRefusedFmt = 4303;
// A moved source kept because its result's orientation was not stored.
constexpr int msgSourceKeptUnoriented = 4304;
// A moved source kept because it changed after the run read it: its result
// holds what was read.
constexpr int msgSourceChangedKept = 4305;
// A source that changed after step 3 read it (another file under its name,
// or the file rewritten) is neither copied, moved nor replaced by its result.
constexpr int msgSourceChangedRefusedFmt = 4320;
// Nor does it get the orientation measured on what was read.
constexpr int msgSourceChangedUnorientedFmt = 4321;
// A moved source kept because a step failed for its file: the result is not
// the one asked for (a page converted without its frame, say).
constexpr int msgSourceKeptAfterErrors = 4322;
// A crop margin outside its range (an edited settings file): the key, its
// value and the range in millimetres.
constexpr int msgCropMarginOutOfRangeFmt = 4323;
// A result in place of its source (ReplaceFiles, the same name) is not
// written when a step failed for the file: it would replace the original
// with a page converted without its frame.
constexpr int msgSourceNotReplacedAfterErrors = 4324;
