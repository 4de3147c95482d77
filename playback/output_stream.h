// The one output of the engine, kept from file to file: decoded audio goes in at one end and is
// heard at the other, one continuous stream, so that no boundary between clips or files waits
// for the output to drain or to start again. Its times are the stream's own, from 0 at the last
// Restart, at normal speed; the speed is applied on the way out. UI thread, but Push and Room.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <string>

class OutputStream {
 public:
  struct Listener {
    // All on the UI thread. The error's reason and whether the output itself failed.
    std::function<void(const std::string& reason, bool fromOutput)> failed;
    // Everything pushed before End has been heard.
    std::function<void()> drained;
    // The stream holds no more than it should: a waiting Push may go on (streaming thread).
    std::function<void()> room;
  };

  explicit OutputStream(Listener listener);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream();

  // Builds the output (a time stretcher in it when rate is not 1); false when no audio output
  // can be reached.
  bool Create(double rate, double gain);
  // Drops everything pushed and not yet heard and starts the stream again from 0, at rate.
  bool Restart(double rate);
  // Audio is on its way: failed follows when the output has not taken it within a time limit,
  // as a stalled device does not. Called again after each Restart.
  void ExpectSound();
  void CancelSoundLimit();
  // Streaming thread: audio whose timestamps follow on from the last pushed.
  bool Push(GstBuffer* buffer, GstCaps* caps);
  // Streaming thread: the stream holds less than its budget of audio not yet taken out.
  bool HasRoom();
  // Nothing follows what was pushed, up to streamEnd (seconds): drained comes once it has all
  // been heard.
  void End(double streamEnd);
  bool SetRunning(bool running);
  // Lets go of the sound server or device, as after it failed; only Create plays again.
  void Shut();
  // The stream time being heard now, seconds; false until the stream has started.
  bool HeardTime(double* seconds);
  bool SetGain(double gain);
  bool Gain(double* gain) const;
  bool HasTempo() const { return tempo; }

 private:
  void Destroy();
  void KeepFormat();
  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  static gboolean OnSoundLimit(gpointer self);
  static GstPadProbeReturn OnSinkInput(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static void OnNeedData(GstElement* source, guint length, gpointer self);

  Listener listener;
  GstElement* pipeline = nullptr;
  GstElement* source = nullptr;
  GstElement* format = nullptr;
  GstElement* volume = nullptr;
  GstElement* sink = nullptr;
  GSource* busWatch = nullptr;
  GSource* soundLimit = nullptr;
  bool tempo = false;
  bool formatFixed = false;
  bool budgetSet = false;
  // Audio pushed was not taken within the limit.
  bool stalled = false;
  bool endPending = false;
  gint64 endAt = 0;
  // Stream time (ns) up to which the sink has been given the audio; negative before any.
  std::atomic<gint64> takenUpTo{-1};
  // Streaming thread only: the segment of what the sink is given.
  GstSegment takenSegment{};
};
