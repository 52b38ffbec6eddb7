#pragma once
// Numbers of the message-table entries used by the TIFF binding, the JPEG
// and TIFF readers and writers, and the image operations (histogram,
// rotation, cropping, new image).

constexpr int msgTiffCannotOpen = 2700;            // "Cannot open"
constexpr int msgTiffCorrupted = 2701;             // "TIF file corrupted"
constexpr int msgUnknownFileTypeToSave = 2702;     // "Неизвестный тип файла"
constexpr int msgCannotSaveEmpty = 2703;           // "Невозможно сохранить пустой файл"
constexpr int msgCannotOverwriteReadOnly = 2704;   // "Нельзя перезаписать растр открытый только для чтения"
constexpr int msgUnsupportedBitDepthFmt = 2705;    // "Неподдерживаемая глубина цвета: %d"
constexpr int msgCannotCreateTiffFmt = 2706;       // "Не могу создать Tif файл: %s"
constexpr int msgBadImageSize = 2707;              // "Неверные параметры при задании размера"
constexpr int msgBadCropRect = 2708;               // "Неверно задана область отсечения"
constexpr int msgRastersDiffer = 2709;             // "Не идентичные растры, копирование невозможно"
constexpr int msgTiffWriteFailedFmt = 2710;        // "Ошибка записи Tif файла: %s"
constexpr int msgTiffReserveFailedFmt = 2711;      // "Не могу зарезервировать заголовок Tif файла: %s"
constexpr int msgJpegWriteFailedFmt = 2712;        // "Ошибка записи JPEG файла: %s"
constexpr int msgJpegTruncated = 2713;             // "Файл JPEG обрезан"
constexpr int msgImageTooLarge = 2714;             // "Размер изображения слишком велик"
constexpr int msgJpegCannotOpenFmt = 2715;         // "Не могу открыть файл JPEG: %s"
