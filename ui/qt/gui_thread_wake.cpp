#include "ui/qt/gui_thread_wake.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>

namespace droplet {

struct GuiThreadWake::State {
  std::mutex mutex;  // held while a wake posts to the target, so Detach waits for it
  QObject* target = nullptr;
  std::function<void()> run;
};

GuiThreadWake::GuiThreadWake(QObject* target, std::function<void()> run)
    : state_(std::make_shared<State>()) {
  state_->target = target;
  state_->run = std::move(run);
}

GuiThreadWake::~GuiThreadWake() { Detach(); }

std::function<void()> GuiThreadWake::Callback() const {
  return [state = state_] {
    std::lock_guard lock(state->mutex);
    if (!state->target) return;
    // Qt drops the queued call if the target is destroyed before it runs.
    QMetaObject::invokeMethod(
        state->target,
        [state] {
          std::function<void()> run;
          {
            std::lock_guard lock(state->mutex);
            if (!state->target) return;
            run = state->run;
          }
          run();
        },
        Qt::QueuedConnection);
  };
}

void GuiThreadWake::Detach() {
  std::lock_guard lock(state_->mutex);
  state_->target = nullptr;
  state_->run = nullptr;
}

}  // namespace droplet
