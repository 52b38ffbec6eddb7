// The main of the widget libraries' test programs: what every test program
// has (tests/support/TestMain.cpp), plus the QApplication every window
// needs. Without a platform chosen the tests run offscreen.
#include "platform/Locale.h"
#include "platform/Startup.h"
#include "platform/qt/InterfaceFont.h"
#include "tests/support/PrivateTempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns at every dialog and window that it cannot
// pass size hints or raise a window; that is no news for a test.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support")) return;
    if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

int main(int argc, char** argv) {
    StartPlatform();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    UseInterfaceFont();
    ::testing::InitGoogleTest(&argc, argv);
    SetLocaleSettings(TLocaleSettings{});
    TPrivateTempDir temp;
    return RUN_ALL_TESTS();
}
