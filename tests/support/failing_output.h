// In place of the audio output while it lives: a fake sink (keeping to the clock) behind an
// element that can be told to fail, as a decoder or a lost output would. Gives the output
// back to the tests' fake sink when it goes.
#pragma once

#include <gst/gst.h>

#include <vector>

class FailingOutput {
 public:
  FailingOutput();
  FailingOutput(const FailingOutput&) = delete;
  FailingOutput& operator=(const FailingOutput&) = delete;
  ~FailingOutput();

  // A sink has been made since this was.
  bool HasPipeline() const { return !failing.empty(); }
  // Every sink made so far (the player's output among them, however long it has been kept)
  // fails after that many more buffers.
  void FailAfter(int buffers);

 private:
  std::vector<GstElement*> failing;
};
