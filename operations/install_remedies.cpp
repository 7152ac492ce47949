/*
 * Merges the remedies of failed installs by install and question, then asks each merged offer once
 * and turns the Yes answers into queued operations. Add fills offers_ and Ask empties it; the
 * device and group numbers given to Add must be positions in the plan later passed to Ask.
 */
#include "operations/install_remedies.h"

#include <algorithm>

namespace droplet {
namespace {

// A retry with one more option: the remedy's only operation, an install.
const InstallRequest* RetryOf(const std::vector<PendingOperation>& operations) {
  return operations.size() == 1 ? std::get_if<InstallRequest>(&operations.front()) : nullptr;
}

}  // namespace

void RemedyCollector::Add(std::size_t device, std::size_t group, Remedy remedy) {
  auto same = std::find_if(offers_.begin(), offers_.end(),
                           [&](const Offer& o) { return o.group == group && o.question == remedy.question; });
  if (same == offers_.end()) same = offers_.insert(offers_.end(), Offer{group, remedy.question, remedy.defaultYes});
  same->devices.push_back(device);
  same->operations.push_back(std::move(remedy.operations));
}

std::vector<PendingOperation> RemedyCollector::Ask(const InstallPlan& plan, const OperationContext& context) {
  std::vector<Offer> offers = std::move(offers_);
  // Emptied before the first question, so an early return also drops the offers.
  offers_.clear();
  std::vector<PendingOperation> queued;
  for (Offer& offer : offers) {
    // Leaving drops even the operations already agreed to.
    if (Leaving(context)) return {};
    if (!context.sink->AskYesNo(QuestionOn(plan, offer.devices, offer.group, offer.question), offer.defaultYes)) continue;
    const InstallGroup& group = plan.groups[offer.group];
    // The first device's operations decide the shape for all, and its options go into the joint
    // retry. That retry is marked checked, so planning it gathers no pre-install questions again.
    const InstallRequest* retry = RetryOf(offer.operations.front());
    if (offer.devices.size() > 1 && retry) {
      std::vector<TargetDevice> devices;
      for (std::size_t d : offer.devices) devices.push_back(plan.devices[d]);
      queued.push_back(InstallRequest{std::move(devices), group.apks, {group.keep}, retry->options, true});
      continue;
    }
    for (std::vector<PendingOperation>& operations : offer.operations) {
      for (PendingOperation& next : operations) {
        if (auto* install = std::get_if<InstallRequest>(&next)) install->keep = {group.keep};
        if (auto* inspect = std::get_if<InspectThenUninstallOperation>(&next)) inspect->keep = group.keep;
        queued.push_back(std::move(next));
      }
    }
  }
  return queued;
}

}  // namespace droplet
