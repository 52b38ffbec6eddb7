#pragma once
// The files a drop from the desktop carries, as the paths the file system
// knows them by.
#include <string>
#include <vector>

class QMimeData;

// Local files of the drop's URL list, in their order. A name is kept as its
// bytes: a URL carries a name that is no UTF-8 (a Windows-1251 name from an
// old disk) percent-encoded, which QUrl::toLocalFile would turn into
// replacement characters, naming a file that does not exist.
std::vector<std::string> DroppedLocalFiles(const QMimeData* mime);
