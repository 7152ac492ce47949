#pragma once
// What an install request comes to, before any tool runs: its files as installs (the APKs of one
// app together), a grid of one install per device and install, the log's layout, and the problems
// to ask about first. Pure: over the request and what the inspections found.
#include <cstddef>
#include <string>
#include <vector>

#include "operations/device_grid.h"
#include "operations/known_packages.h"
#include "operations/pending_operation.h"

namespace droplet {

// How the log tells the installs: one install alone shows its verdict; several files on one device
// each under a numbered heading; several devices each install under the device's name; the last two
// begin with the overall line and a table once they end.
enum class InstallLayout { OneInstall, FileByFile, DeviceByDevice };

// The files of one install, and one hold for all their stand-ins.
struct InstallGroup {
  std::vector<std::string> apks;
  FileHold keep;
  bool operator==(const InstallGroup&) const = default;
};

// One device's one install.
struct InstallCell {
  InstallRequest install;  // one target, one group's files: what runs, and what its remedy repeats
  std::string name;        // what its heading names (its paths whole, with its device where there are several)
  std::string heading;     // what stands above its part of the log; empty for one install alone
  bool operator==(const InstallCell&) const = default;
};

// A problem found before an install, asked once for the devices it concerns.
struct PreInstallCheck {
  std::size_t group = 0;
  std::string problem;
  std::vector<std::size_t> devices;
  bool allowsDowngrade = false;  // Yes installs with -d (the device has a higher version)
  bool operator==(const PreInstallCheck&) const = default;
};

struct InstallPlan {
  std::vector<TargetDevice> devices;
  std::vector<InstallGroup> groups;
  InstallLayout layout = InstallLayout::OneInstall;
  DeviceGrid<InstallCell> cells;        // devices × groups
  std::vector<PreInstallCheck> checks;  // in the order they are asked; none for a remedy's retry
};

InstallLayout LayoutOf(const InstallRequest& request);
InstallPlan PlanInstall(const InstallRequest& request, const KnownPackages& packages);

// The files of one request as the installs they make: the APKs of one package (as their inspections
// found) together, every other file alone; in the order of each install's first file.
std::vector<std::vector<std::string>> InstallGroups(const std::vector<std::string>& paths, const KnownPackages& packages);

// A question about `devices` of the plan (a problem before an install, a remedy): with several
// devices it names them, and the install's files when there are several installs.
std::string QuestionOn(const InstallPlan& plan, const std::vector<std::size_t>& devices, std::size_t group,
                       const std::string& question);

}  // namespace droplet
