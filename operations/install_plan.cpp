/*
 * Turns one install request into a plan: the layout, the file groups, a grid with one
 * self-contained install per device and group, and the questions to ask first. PlanInstall picks
 * the layout before the groups, since it decides whether files are grouped by package, then fills
 * the cells from the finished groups and last gathers the checks. Checks and questions refer to
 * devices and groups by their positions in the plan, so those lists must keep their order once it
 * is made.
 */
#include "operations/install_plan.h"

#include <algorithm>
#include <memory>

#include "operations/bundle_install.h"
#include "operations/operation_texts.h"
#include "operations/outcome_table.h"
#include "operations/outcome_texts.h"

namespace droplet {
namespace {

// The stand-ins the request holds for the files of one group, as one hold, so that a remedy made
// from the group keeps them too.
FileHold GroupHold(const std::vector<std::string>& group, const InstallRequest& request) {
  std::vector<FileHold> holds;
  for (const std::string& path : group) {
    const auto at = static_cast<std::size_t>(std::find(request.files.begin(), request.files.end(), path) - request.files.begin());
    // keep runs parallel to files but may be shorter: a retry with two files and one joint hold
    // finds index 0 for the first file and skips index 1 for the second, and the joint hold still
    // covers both.
    if (at < request.keep.size()) holds.push_back(request.keep[at]);
  }
  return FileHold{std::make_shared<const std::vector<FileHold>>(std::move(holds))};
}

InstallCell CellOf(const InstallPlan& plan, const InstallRequest& request, std::size_t device, std::size_t group) {
  const InstallGroup& files = plan.groups[group];
  InstallCell cell;
  cell.install = {{plan.devices[device]}, files.apks, {files.keep}, request.options, request.checked,
                  request.oldVersionRemoved};
  const std::string paths = PathsText(files.apks);
  const std::string& label = plan.devices[device].Name();
  switch (plan.layout) {
    case InstallLayout::OneInstall:
      cell.name = label;
      break;
    case InstallLayout::FileByFile:
      cell.name = paths;
      cell.heading = outcome_table_texts::Heading(group, plan.groups.size(), paths);
      break;
    case InstallLayout::DeviceByDevice:
      cell.name = plan.groups.size() == 1 ? label : label + "：" + paths;
      cell.heading = outcome_table_texts::Heading(cell.name);
      break;
  }
  return cell;
}

// Each problem of each group with the devices it concerns, in the order they first come.
std::vector<PreInstallCheck> ChecksOf(const InstallPlan& plan, const KnownPackages& packages) {
  std::vector<PreInstallCheck> checks;
  for (std::size_t g = 0; g < plan.groups.size(); ++g) {
    // The first file speaks for its group; without current badging for it the group gets no
    // checks.
    const std::optional<ApkBadging> apk = packages.BadgingFor(plan.groups[g].apks.front());
    if (!apk) continue;
    // Marks where this group's checks begin, so the search below merges devices only within the
    // group: a problem on devices 0 and 2 gives one check with {0, 2}, while the same text for
    // another group stays a check of its own.
    const std::size_t first = checks.size();
    for (std::size_t d = 0; d < plan.devices.size(); ++d) {
      const TargetDevice& device = plan.devices[d];
      for (const std::string& problem : PreInstallProblems(*apk, device.sdk, device.release, device.abis)) {
        auto same = std::find_if(checks.begin() + first, checks.end(), [&](const auto& c) { return c.problem == problem; });
        if (same == checks.end()) same = checks.insert(checks.end(), {g, problem, {}});
        same->devices.push_back(d);
      }
    }
  }
  return checks;
}

}  // namespace

InstallLayout LayoutOf(const InstallRequest& request) {
  // The number of targets decides first: two devices and three files still give DeviceByDevice.
  if (request.targets.size() > 1) return InstallLayout::DeviceByDevice;
  // A remedy's retry repeats one install, whatever the files of its request were.
  return request.files.size() > 1 && !request.checked ? InstallLayout::FileByFile : InstallLayout::OneInstall;
}

InstallPlan PlanInstall(const InstallRequest& request, const KnownPackages& packages) {
  InstallPlan plan;
  plan.devices = request.targets;
  plan.layout = LayoutOf(request);
  const std::vector<std::vector<std::string>> groups =
      plan.layout == InstallLayout::OneInstall ? std::vector<std::vector<std::string>>{request.files}
                                               : InstallGroups(request.files, packages);
  for (const std::vector<std::string>& group : groups) {
    // An empty request comes through as OneInstall with one empty group; dropping it keeps
    // ChecksOf, which calls front(), away from a group without files.
    if (!group.empty()) plan.groups.push_back({group, GroupHold(group, request)});
  }
  plan.cells = DeviceGrid<InstallCell>(plan.devices.size(), plan.groups.size());
  for (std::size_t d = 0; d < plan.devices.size(); ++d) {
    for (std::size_t g = 0; g < plan.groups.size(); ++g) plan.cells.At(d, g) = CellOf(plan, request, d, g);
  }
  if (!request.checked) plan.checks = ChecksOf(plan, packages);
  return plan;
}

std::vector<std::vector<std::string>> InstallGroups(const std::vector<std::string>& paths, const KnownPackages& packages) {
  std::vector<std::vector<std::string>> groups;
  std::vector<std::string> groupPackages;  // the package of each group of APKs; empty for one alone
  for (const std::string& path : paths) {
    // A bundle, or an APK with no current inspection, has no package here and is stored under an
    // empty name, which no later file can match. With a.apk and c.apk of package p and b.apk of q,
    // the order a, b, c gives {a, c} and {b}.
    const std::optional<std::string> package = IsBundlePath(path) ? std::nullopt : packages.ForFile(path);
    std::size_t group = 0;
    while (group < groups.size() && !(package && !package->empty() && groupPackages[group] == *package)) ++group;
    if (group == groups.size()) {
      groups.emplace_back();
      groupPackages.push_back(package.value_or(""));
    }
    groups[group].push_back(path);
  }
  return groups;
}

std::string QuestionOn(const InstallPlan& plan, const std::vector<std::size_t>& devices, std::size_t group,
                       const std::string& question) {
  if (plan.devices.size() == 1) return question;
  std::vector<std::string> names;
  for (std::size_t d : devices) names.push_back(plan.devices[d].Name());
  const std::string files = plan.groups.size() == 1 ? "" : PathsText(plan.groups[group].apks);
  return multi_device_texts::OnDevicesQuestion(names, files, question);
}

}  // namespace droplet
