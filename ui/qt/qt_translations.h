#pragma once
// Qt's own texts (standard buttons, the text boxes' context menus) in Simplified Chinese, as the
// rest of the window.
class QCoreApplication;

namespace droplet {

// Installs Qt's Chinese translation from Qt's translations folder; false when it is not installed
// there (the standard texts then stay English).
bool InstallQtTranslation(QCoreApplication& app);

}  // namespace droplet
