#pragma once
// Numbers of the message-table entries used by TRaster's opening, block
// cache, work copy, pixel access and BMP writer (raster/Raster*.cpp).
// "Файл не найден: %s" is the foundations' msgFileNotFoundFmt.

constexpr int msgOpenFileErrorFmt = 2500;        // "Ошибка при открытии файла: %s"
constexpr int msgUnknownFileFormat = 2501;       // "Неизвестный формат файла"
constexpr int msgUnsupportedBmpFormat = 2502;    // "Неподдерживаемый BMP формат"
constexpr int msgOpenFileFirst = 2503;           // "Перед выполнением операции необходимо открыть файл"
constexpr int msgCannotLoadIntoMemory = 2504;    // "Не могу загрузить изображение в память"
constexpr int msgRasterChangeForbidden = 2505;   // "Изменение растра запрещено"
constexpr int msgInternalError = 2506;           // "Внутренняя ошибка"
constexpr int msgTempWriteError = 2507;          // "Ошибка записи во временный файл"
constexpr int msgRasterMustBeInMemory = 2508;    // "Растр должен быть полностью загружен в память"
constexpr int msgDirectoryNotFoundFmt = 2509;    // "Каталог не найден: %s"
constexpr int msgTempFileExistsFmt = 2510;       // "Временный файл с таким именем существует: %s"
// A failed or short read of an image block is an error: it must not leave
// stale pixels unnoticed.
constexpr int msgBlockReadErrorFmt = 2511;       // "Ошибка чтения файла: %s"
// A BMP file whose pixel rows could not be written.
constexpr int msgBmpWriteErrorFmt = 2513;        // "Ошибка записи BMP файла: %s"
