#include "platform/qt/InterfaceFont.h"

#include <QApplication>
#include <QFontDatabase>

namespace {
// Where Debian's fonts-wine puts them (scripts/install-deps.sh installs it).
constexpr const char* kFontFolder = "/usr/share/wine/fonts/";
// Its bold face is left out: at 8 points it draws thinner than the regular
// one, while Qt's emboldened regular face reads as bold.
constexpr const char* kFontFile = "tahoma.ttf";
}  // namespace

QFont InterfaceFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

void UseInterfaceFont() {
    static const bool registered =
        QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFolder) + QLatin1String(kFontFile)) >= 0;
    if (!registered) return;
    // Drawing code that asks for the font by its old name gets the same.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
    QApplication::setFont(InterfaceFont());
}
