#pragma once
// Lets any thread ask the window's (GUI) thread to run a function soon. The window detaches it as it
// goes: a wake that comes later, even one already under way on another thread, reaches nothing.
#include <functional>
#include <memory>

class QObject;

namespace droplet {

class GuiThreadWake {
 public:
  // `run` is called on `target`'s thread, once per wake, for as long as the wake is attached.
  GuiThreadWake(QObject* target, std::function<void()> run);
  ~GuiThreadWake();
  GuiThreadWake(const GuiThreadWake&) = delete;
  GuiThreadWake& operator=(const GuiThreadWake&) = delete;

  // Callable from any thread, also once detached (then it does nothing).
  std::function<void()> Callback() const;
  // Target's thread. Returns once no other thread is inside the callback.
  void Detach();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace droplet
