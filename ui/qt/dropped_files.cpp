#include "ui/qt/dropped_files.h"

#include <QMimeData>
#include <QUrl>

namespace droplet {

std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) continue;
    // The encoded form keeps every byte; toLocalFile() would put U+FFFD for bytes that are no UTF-8.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty()) path.prepend("//" + url.host().toUtf8());
    paths.push_back(path.toStdString());
  }
  return paths;
}

std::optional<Qt::DropAction> DropActionFor(Qt::DropActions offered) {
  if (offered & Qt::CopyAction) return Qt::CopyAction;
  if (offered & Qt::LinkAction) return Qt::LinkAction;
  return std::nullopt;
}

}  // namespace droplet
