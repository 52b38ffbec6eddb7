#pragma once
// Numbers of the message-table entries used by the foundations.

// The error table (core/Errors.h): message msgErrorBase + code.
constexpr int msgErrorBase = 1000;

constexpr int msgFileNotFoundFmt = 1011;       // "Файл не найден: %s"
constexpr int msgBadNumberFmt = 1012;          // "Ошибка в числовом значении %s"
constexpr int msgCannotWriteSettings = 1013;   // "Невозможно записать файл настроек: %s"
constexpr int msgAttention = 1014;             // "Внимание"
constexpr int msgWindowNotBuilt = 1015;        // start-up line until the main window exists
