/*
 * Converts bytes holding Windows-1251 runs to UTF-8, then into a QString.
 */
#include "platform/qt/ShownText.h"

#include "platform/Cp1251.h"

QString ShownText(std::string_view bytes) {
    const std::string text = Cp1251RunsToUtf8(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
