/*
 * Connects the platform layer's hooks to Qt, giving message boxes, file dialogs, mount points,
 * event pumping, clipboard and shell open each a Qt implementation.
 */
#include "platform/qt/QtServices.h"

#include "platform/MessagePump.h"
#include "platform/Shell.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStorageInfo>
#include <QUrl>

std::vector<TMountPoint> QtMountedVolumes() {
    std::vector<TMountPoint> mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        mounts.push_back({volume.rootPath().toStdString(), volume.fileSystemType().toStdString()});
    return mounts;
}

void InstallQtPlatformServices() {
    SetMessageBoxHook(QtMessageBox);
    SetFileDialogHook(QtFileDialog);
    SetMountPointsHook(QtMountedVolumes);
    SetPumpHook([] { QCoreApplication::processEvents(); });
    SetClipboardHook([](const std::string& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // With no clipboard object, the hook reports false to its caller.
        if (!clipboard) return false;
        clipboard->setText(QString::fromStdString(text));
        return true;
    });
    SetShellOpenHook([](TShellTarget kind, const std::string& target) {
        // A file target becomes a file URL built from its local path, while any other target is
        // parsed as a URL as it stands.
        const QUrl url = kind == TShellTarget::File ? QUrl::fromLocalFile(QString::fromStdString(target))
                                                    : QUrl(QString::fromStdString(target));
        return QDesktopServices::openUrl(url);
    });
}
