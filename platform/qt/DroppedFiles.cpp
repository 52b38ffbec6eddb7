/*
 * Turns a drop's local-file URLs into paths by percent-decoding the encoded path to raw bytes,
 * never passing through QString's UTF-8 decoding.
 */
#include "platform/qt/DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

std::vector<std::string> DroppedLocalFiles(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    return paths;
}
