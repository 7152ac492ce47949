#pragma once
// Files dropped from a file manager arrive as a list of URLs (text/uri-list).
#include <QString>
#include <Qt>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace droplet {

// The paths of the local files of the drop, in its order, as the bytes of their names are (also
// when they are no valid UTF-8, which a QString would replace); other URLs (web addresses, remote
// files) do not count.
std::vector<std::string> DroppedFiles(const QMimeData* data);

// The drop action to accept: a copy, else a link, so that the file manager never deletes the
// source as it would after a move; nothing when the source offers neither.
std::optional<Qt::DropAction> DropActionFor(Qt::DropActions offered);

}  // namespace droplet
