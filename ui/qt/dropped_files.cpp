#include "ui/qt/dropped_files.h"

#include <QMimeData>
#include <QUrl>

namespace droplet {

std::optional<QString> FirstDroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
  }
  return std::nullopt;
}

std::optional<Qt::DropAction> DropActionFor(Qt::DropActions offered) {
  if (offered & Qt::CopyAction) return Qt::CopyAction;
  if (offered & Qt::LinkAction) return Qt::LinkAction;
  return std::nullopt;
}

}  // namespace droplet
