#pragma once
// The remedies that an install request's failures offer, each asked once for the devices whose
// failure offers it: a retry on several devices becomes one install on them all, and otherwise each
// device's own operations are queued, holding the files' stand-ins.
#include <cstddef>
#include <vector>

#include "operations/install_plan.h"
#include "operations/operation_context.h"
#include "operations/remedies.h"

namespace droplet {

class RemedyCollector {
 public:
  void Add(std::size_t device, std::size_t group, Remedy remedy);
  // Asks what was added since the last call, one question per install and remedy; gives what the
  // Yes answers queue.
  std::vector<PendingOperation> Ask(const InstallPlan& plan, const OperationContext& context);

 private:
  struct Offer {
    std::size_t group = 0;
    std::string question;
    bool defaultYes = true;
    std::vector<std::size_t> devices;
    std::vector<std::vector<PendingOperation>> operations;  // each device's
  };
  std::vector<Offer> offers_;
};

}  // namespace droplet
