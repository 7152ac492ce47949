/*
 * Runs the association writer for ".apk" against the system's registry and turns its outcome into
 * the log box's line, with an offer of the settings page where a protected choice stands. Opening
 * that page is a separate call.
 */
#include <windows.h>
#include <shellapi.h>

#include "association/apk_association.h"
#include "association/association_texts.h"
#include "association/association_writer.h"
#include "association/default_apps_texts_win32.h"
#include "association/registry.h"

namespace droplet {

AssociationReport AssociateApkFiles(const std::string& programPath) {
  const auto registry = MakeSystemRegistry();
  const AssociationOutcome outcome = RegisterApkAssociation(*registry, ".apk", programPath, SystemCodePage());
  AssociationReport report{OutcomeLine(outcome), std::nullopt};
  // Keys that could not be written bring no offer, since the settings page only helps against
  // another program's choice.
  if (!outcome.protectedChoice.empty()) report.defaultApps = DefaultAppsOffer{kDefaultAppsQuestion, kDefaultAppsNotOpened};
  return report;
}

bool OpenDefaultAppsSettings() {
  // ShellExecute reports success as a value above 32.
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", L"ms-settings:defaultapps", nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace droplet
