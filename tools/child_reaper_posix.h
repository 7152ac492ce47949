#pragma once
// Reaps the children whose output has ended while they still run, on one thread of its own, so
// that none stays a zombie and no caller waits for one.
#include <sys/types.h>

#include "tools/unique_fd_posix.h"

namespace droplet {

// A descriptor that becomes readable when the child ends; empty where the kernel gives none.
UniqueFd ChildEndDescriptor(pid_t pid);

// Waits for the child on the reaper thread and reaps it once it ends. The thread runs while such a
// child is left and is joined when the program ends; a child still running then is left to finish.
void ReapInBackground(pid_t pid);

// The program's end, last thing in main: ends the reaper thread and joins it. A child still running
// is left to finish; the system reaps it once this process has gone.
void StopReaping();

}  // namespace droplet
