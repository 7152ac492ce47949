#include "ui/qt/dropped_files.h"

#include <QMimeData>
#include <QUrl>

namespace droplet {

std::optional<std::string> FirstDroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) continue;
    // The encoded form keeps every byte; toLocalFile() would put U+FFFD for bytes that are no UTF-8.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty()) path.prepend("//" + url.host().toUtf8());
    return path.toStdString();
  }
  return std::nullopt;
}

std::optional<Qt::DropAction> DropActionFor(Qt::DropActions offered) {
  if (offered & Qt::CopyAction) return Qt::CopyAction;
  if (offered & Qt::LinkAction) return Qt::LinkAction;
  return std::nullopt;
}

}  // namespace droplet
