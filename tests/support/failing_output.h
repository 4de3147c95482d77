// In place of the audio output while it lives: a fake sink (keeping to the clock) behind an
// element that can be told to fail, as a decoder or a lost output would. Gives the output
// back to the tests' fake sink when it goes.
#pragma once

#include <gst/gst.h>

class FailingOutput {
 public:
  FailingOutput();
  FailingOutput(const FailingOutput&) = delete;
  FailingOutput& operator=(const FailingOutput&) = delete;
  ~FailingOutput();

  // A pipeline has been built since this was made.
  bool HasPipeline() const { return failing != nullptr; }
  // The newest pipeline fails after that many more buffers.
  void FailAfter(int buffers);

 private:
  GstElement* failing = nullptr;
};
