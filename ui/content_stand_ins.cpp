/*
 * Gives a file whose name hides its kind a second path with a fitting extension, and turns that
 * path back into the real one in text. For drops entries nobody holds, reuses a matching live one,
 * or links or copies the file into a new folder and records it. The table keeps only weak
 * references, so the callers' holds decide how long a folder lasts.
 */
#include "ui/content_stand_ins.h"

#include <stdexcept>

#include "operations/apk_path.h"
#include "tools/file_link.h"
#include "tools/private_folder.h"
#include "ui/dialog_texts.h"

namespace droplet {
namespace {

// The extension that makes the core take a file for `kind`.
std::string ExtensionFor(BundleKind kind) {
  switch (kind) {
    case BundleKind::Apks: return ".apks";
    case BundleKind::Xapk: return ".xapk";
    case BundleKind::Apkm: return ".apkm";
    case BundleKind::ZipOfApks: return ".zip";
    case BundleKind::Apk:
    case BundleKind::Unknown: break;
  }
  return ".apk";
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  // The search resumes after the inserted text; otherwise a `to` that contains `from` would be
  // replaced without end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// The private folder that holds one stand-in, and what the stand-in keeps alive.
struct ContentStandIns::Made {
  std::unique_ptr<PrivateFolder> folder;  // removed with the stand-in in it
  std::shared_ptr<const void> source;
};

ContentStandIns::StandIn ContentStandIns::For(const std::string& file, BundleKind kind,
                                              std::shared_ptr<const void> source) {
  const std::optional<FileFacts> facts = ProbePath(file);
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [](const Entry& entry) { return entry.made.expired(); });
  for (const Entry& entry : entries_) {
    if (entry.real != file || entry.kind != kind || entry.facts != facts) continue;
    // The last hold can go on another thread after the sweep above, so only a successful lock
    // proves that the folder still exists.
    if (std::shared_ptr<const Made> made = entry.made.lock()) return {entry.path, made};
  }
  const std::string extension = ExtensionFor(kind);
  PrivateFolderFailure failure{};
  auto made = std::make_shared<Made>(Made{PrivateFolder::Create(&failure), std::move(source)});
  if (!made->folder) throw std::runtime_error(StandInNotMadeText(file, extension));
  const std::string path = made->folder->FileFor(std::string(FileNameOf(file, codePage_)) + extension);
  // A throw here drops `made`, and the folder with it; no entry has been recorded yet.
  if (LinkOrCopyFile(file, path) == FileLinkResult::Failed) throw std::runtime_error(StandInNotMadeText(file, extension));
  entries_.push_back(Entry{file, path, kind, facts, made});
  return {path, made};
}

std::string ContentStandIns::ForWindow(std::string text) const {
  std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    // The whole path goes first: it ends in the file name, and replacing that first would leave no
    // path to match. Expired entries count too, as a late text may still name them.
    ReplaceAll(text, entry.path, entry.real);
    ReplaceAll(text, std::string(FileNameOf(entry.path, codePage_)), std::string(FileNameOf(entry.real, codePage_)));
  }
  return text;
}

std::string ContentStandIns::Notes() const {
  std::lock_guard lock(mutex_);
  std::string notes;
  for (const Entry& entry : entries_) {
    if (entry.made.expired()) continue;
    notes += (notes.empty() ? "" : "\n") + ContentKindNote(entry.real, entry.kind);
  }
  return notes;
}

}  // namespace droplet
