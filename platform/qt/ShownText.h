#pragma once
// Text on screen from bytes that may hold file names: a name from an old disk
// is carried as its Windows-1251 bytes, which are no UTF-8, and shows as the
// Cyrillic text it is (Cp1251RunsToUtf8, platform/Cp1251.h). Every list,
// caption, hint, box and log that shows a name takes its text from here; the
// entries themselves keep the bytes.
#include <QString>
#include <string_view>

QString ShownText(std::string_view bytes);
