#pragma once
// Files dropped from a file manager arrive as a list of URLs (text/uri-list).
#include <QString>
#include <Qt>
#include <optional>

class QMimeData;

namespace droplet {

// The first local file of the drop; other URLs (web addresses, remote files) do not count.
std::optional<QString> FirstDroppedFile(const QMimeData* data);

// The drop action to accept: a copy, else a link, so that the file manager never deletes the
// source as it would after a move; nothing when the source offers neither.
std::optional<Qt::DropAction> DropActionFor(Qt::DropActions offered);

}  // namespace droplet
