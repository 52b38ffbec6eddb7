#pragma once
// The Qt-backed platform services. The program installs them all once its
// QApplication exists; tests call the single services directly.
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/MountPoints.h"

#include <optional>
#include <string>
#include <vector>

class QString;
class QWidget;

// Message boxes, file dialogs, clipboard, message pump, shell open and mount
// points: every hook of platform/ that has a Qt side.
void InstallQtPlatformServices();

// A QMessageBox with the Russian button texts "OK", "Отмена", "Да", "Нет",
// owned as MessageBoxOwner() says; the answer as a TModalResult.
int QtMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type, unsigned buttons);

// The owner handle of a box that Window owns.
TBoxOwner BoxOwnedBy(QWidget* window);

// A QFileDialog of the given kind; nothing when cancelled.
std::optional<std::string> QtFileDialog(TFileDialogKind kind, const TFileDialogRequest& request);
// "Text|*.a;*.b|Text2|*.c" as a QFileDialog name filter list
// ("Text (*.a *.b);;Text2 (*.c)").
QString QtNameFilters(const std::string& filter);

std::vector<TMountPoint> QtMountedVolumes();
