#pragma once
// Looks at child processes from the outside: whether one still exists, and whether a child holds a
// copy of a handle it was never meant to get.
#include <chrono>
#include <memory>

#include "tests/support/wait_until.h"

namespace droplet::test {

// Whether a process with this id exists (on POSIX an unreaped child counts as existing).
bool ProcessExists(unsigned long pid);
// Ends the process with this id (one the test started indirectly, such as a detached server).
void EndProcess(unsigned long pid);

// A pipe whose write end any child could inherit: on Windows an inheritable handle, on POSIX a
// descriptor without close-on-exec. Start children while it lives, then ask whether one kept it.
class InheritablePipe {
 public:
  InheritablePipe();
  ~InheritablePipe();
  InheritablePipe(const InheritablePipe&) = delete;
  InheritablePipe& operator=(const InheritablePipe&) = delete;

  // Closes this process's write end and waits for the read end to report the end of data: true
  // when it does within `bound`, that is, when no child holds a copy of the write end.
  bool EndsWithin(std::chrono::milliseconds bound);

 private:
  struct Ends;
  std::unique_ptr<Ends> ends_;
};

}  // namespace droplet::test
