#pragma once
// Numbers of the message-table entries the preview window uses, and the
// window's fixed texts (captions, grid and report headers).

constexpr int msgPreviewOriented = 5200;          // "Ориентирован"
constexpr int msgPreviewFullInMemory = 5201;      // "Растр полностью загружен в память"
constexpr int msgPreviewCached = 5202;            // "Растр кэшируется"
constexpr int msgPreviewPyramid = 5203;           // "Используется пирамида масштабов"
constexpr int msgPreviewLeaveResults = 5204;      // "При переходе к навигации по каталогам, ..."
constexpr int msgPreviewReplaceFmt = 5205;        // "Заменить файл %s на %s ?"
constexpr int msgPreviewMoveFailedFmt = 5206;     // "Ошибка при перемещении файла %s в: %s"
constexpr int msgPreviewCopyFailedFmt = 5207;     // "Ошибка при копировании файла %s в: %s"
constexpr int msgPreviewDeleteOneFmt = 5208;      // "Удалить файл %s ?"
constexpr int msgPreviewDeleteManyFmt = 5209;     // "Удалить %d файл(ов) из каталога %s ?"
constexpr int msgPreviewCannotDeleteFmt = 5210;   // "Не удается удалить файл: %s"
constexpr int msgPreviewAlreadyListedFmt = 5211;  // "Следующие файлы уже добавлены в список: %s"
constexpr int msgPreviewErrorCaption = 5212;      // "Ошибка"
constexpr int msgPreviewSelectedOfFmt = 5213;     // "в %d файлах из %d"
constexpr int msgPreviewNoProgramFmt = 5214;      // "Нет программы, которой можно открыть файл %s"
constexpr int msgPreviewNotReportTextFmt = 5220;  // "Файл не является текстовым и не может быть заменен отчетом: %s"
constexpr int msgYes = 65136;                     // "да"
constexpr int msgNo = 65137;                      // "нет"
constexpr int msgInternalError = 2506;            // "Внутренняя ошибка"

namespace previewtext {
inline constexpr const char* kCaption = "Просмотр";
inline constexpr const char* kZoom = "масштаб:";
inline constexpr const char* kGroundPoint = "опорная точка:";
inline constexpr const char* kMegabytes = "Мб";
inline constexpr const char* kChanged = "изменен";
inline constexpr const char* kAnd = "и";
inline constexpr const char* kBytes = "байт";

// Facts grid and report columns.
inline constexpr const char* kNomenclature = "Номенклатура";
inline constexpr const char* kType = "Тип";
inline constexpr const char* kCompression = "Компрессия";
inline constexpr const char* kSizeMb = "Размер, Мб";
inline constexpr const char* kBitsPerPixel = "Бит на пиксел";
inline constexpr const char* kResolution = "Разрешение, dpi";
inline constexpr const char* kWidth = "Ширина";
inline constexpr const char* kHeight = "Высота";
inline constexpr const char* kPixels = "пикс.";
inline constexpr const char* kCentimetres = "см";
inline constexpr const char* kPyramid = "Пирамида";
inline constexpr const char* kOriented = "Ориентирован";
inline constexpr const char* kPoint = "Точка";
inline constexpr const char* kNumber = "№";
inline constexpr const char* kFileName = "Имя файла";
inline constexpr const char* kChangedColumn = "Изменен";
inline constexpr const char* kTotal = "Всего";
inline constexpr const char* kReportFilter = "Текстовый файл|*.txt";
inline constexpr const char* kReportExtension = "txt";
}  // namespace previewtext
