#pragma once
// Numbers of the message-table entries used by the orientation and
// coordinate files.

constexpr int msgCannotOpenFileFmt = 1100;  // "Не могу открыть файл: %s"
constexpr int msgFileWriteErrorFmt = 1101;  // "Ошибка записи файла: %s"
