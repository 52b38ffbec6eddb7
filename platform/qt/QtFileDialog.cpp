#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

QString QtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(u';', u' ');
        filters << parts[i] + " (" + masks.trimmed() + ")";
    }
    return filters.join(";;");
}

std::optional<std::string> QtFileDialog(TFileDialogKind kind, const TFileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.Title),
                       QString::fromStdString(request.InitialDir));
    switch (kind) {
        case TFileDialogKind::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
        case TFileDialogKind::Save:
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
            // Qt's own dialog adds the default extension before its replace
            // question; a desktop's native one asks about the name as typed
            // and gets the extension only afterwards, so that a file it never
            // asked about would be replaced.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            break;
        case TFileDialogKind::Directory:
            // Qt's own dialog offers "create new folder" in this mode.
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    if (kind != TFileDialogKind::Directory && !request.Filter.empty())
        dialog.setNameFilter(QtNameFilters(request.Filter));
    if (!request.FileName.empty()) dialog.selectFile(QString::fromStdString(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}
