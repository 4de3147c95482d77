// One GStreamer pipeline that plays one local file: the media player's engine.
// UI thread only. GStreamer's threads reach it through the pipeline's bus alone, whose
// watch runs on the default GLib main context (the UI thread); from there each event goes
// straight to the listener.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "playback/play_failure.h"
#include "playback/player_event.h"

class AudioEngine {
 public:
  // An empty pipeline: no file, nothing to play.
  AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  ~AudioEngine();

  // Renders the file into this (empty) engine, paused at its start, with the given rate
  // and linear gain. On failure the engine stays empty.
  bool Render(const std::string& path, double rate, double gain);
  bool HasFile() const { return hasFile; }
  // Why the last Render failed; None after one that succeeded.
  PlayFailure Failure() const { return failure; }
  void SetListener(PlayerEventListener* eventListener) { listener = eventListener; }

  // Plays from start to the recorded stop, keeping the running state.
  bool PlaySegment(double start);
  // Records where playback ends (negative: the end of the file). Applied with the next
  // position, at Run, or on the next main-loop turn, whichever comes first.
  void SetStop(double stop);
  double Stop() const { return segmentStop; }
  // Nothing to play: the output falls silent, the running state stays, and the clip's end
  // is delivered on the next main-loop turn.
  void PlayNothing();

  bool Run();
  bool Halt();
  // When the segment has been read to its end but its last audio is still being heard,
  // waits (briefly) until it has been: releasing or stopping the pipeline earlier cuts it.
  void LetEndSound();
  bool Running();
  // Where playback stands in the file, at least where the current segment began.
  double Position();
  bool Duration(double* seconds);
  bool SetGain(double gain);
  bool Gain(double* gain);
  bool SetRate(double newRate);
  bool Rate(double* reported);

 private:
  void CreatePipeline();
  void DestroyPipeline();
  // Stops and releases the pipeline on a thread of its own, cut off from this engine.
  void AbandonPipeline();
  bool BuildChain(const std::string& uri, double gain, GstElement** sink, bool* isDesktopDefault);
  // Pauses the pipeline at its start; false when it cannot. A preroll still going on after a
  // moment finishes on the bus (FinishPreroll), or fails at a time limit.
  bool StartPreroll();
  // Seeks now, or once the preroll has finished.
  bool SeekWhenPrerolled(double start);
  void FinishPreroll();
  void CancelPrerollLimit();
  // Last in every caller: the listener may destroy this engine.
  // fromOutput: the audio output failed (its server went away), not the file.
  void Fail(const std::string& reason, bool fromOutput);
  bool Seek(double start, bool flush);
  bool Reprime(double start);
  bool StillSounding();
  // Running time still to go until the current segment's last sample is heard; 0 when none.
  GstClockTime TimeToEnd();
  bool Quiesce();
  void ApplyPendingStop();
  // Last in every caller: the listener may destroy this engine.
  void Deliver(PlayerEventKind kind, std::string message = {});
  void ReportEnd();
  void DeliverEndSoon();
  void CancelPendingEnd();
  void ArmWatchdog(double from);
  void DisarmWatchdog();
  void CancelStopApply();

  static void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer self);
  static void OnNoMorePads(GstElement* decoder, gpointer self);
  static GstPadProbeReturn OnStreamEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  static gboolean OnWatchdog(gpointer self);
  static gboolean OnStopApply(gpointer self);
  static gboolean OnPendingEnd(gpointer self);
  static gboolean OnPrerollLimit(gpointer self);

  GstElement* pipeline = nullptr;
  GstElement* decoder = nullptr;
  GstElement* chainInput = nullptr;
  GstElement* volumeElement = nullptr;
  GstElement* outputElement = nullptr;  // the sink, owned by the pipeline
  GSource* busWatch = nullptr;
  GSource* watchdog = nullptr;
  GSource* stopApply = nullptr;
  GSource* pendingEnd = nullptr;
  GSource* prerollLimit = nullptr;
  gulong streamProbe = 0;
  PlayerEventListener* listener = nullptr;

  std::string path;
  bool hasFile = false;
  PlayFailure failure = PlayFailure::None;
  bool hasTempo = false;
  double rate = 1.0;
  double segmentStart = 0.0;
  double segmentStop = -1.0;
  bool stopPending = false;
  bool wantRunning = false;
  bool idle = false;
  // Pausing at the start goes on after Render or a fresh preroll returned; the position to
  // seek to then (negative: none) waits for it.
  bool prerolling = false;
  double queuedStart = -1.0;
  // The current segment has been read to its end (its last audio may still be sounding).
  bool ended = false;
  // The sink has seen end-of-stream: only a fresh preroll plays on.
  bool endedByEos = false;
  // The seek whose segment is current; ends of other segments are stale.
  std::uint32_t currentSeqnum = GST_SEQNUM_INVALID;
  // When the current segment's last sample is due, in running time.
  GstClockTime endRunningTime = GST_CLOCK_TIME_NONE;
  // Written by the streaming thread: the seek of the segment that is flowing.
  std::atomic<std::uint32_t> flowingSeqnum{GST_SEQNUM_INVALID};
  // Streaming thread only: the flowing segment and the end of its last buffer.
  GstSegment flowingSegment{};
  GstClockTime flowingEnd = GST_CLOCK_TIME_NONE;
};
