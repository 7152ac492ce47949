#pragma once
// GDI+ started for as long as the object lives: the application object holds one.
#include <windows.h>

#include <basetsd.h>

namespace droplet {

class GdiplusSession {
 public:
  // Starts GDI+ 1.0 with its background thread and the external codecs. A failed start is kept
  // quiet: painting then draws nothing of its own.
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

  bool Started() const { return started_; }

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

}  // namespace droplet
