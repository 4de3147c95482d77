// Plays the book's sound files clip after clip through one output that stays open from file to
// file: the media player's engine. The file being read is decoded ahead of what is heard, and
// the clips the lookahead names after the current one are decoded on into the same stream, so
// a boundary between clips, in one file or across files, adds no silence whatever the output's
// latency. Where playback stands, and when a clip ends, is what the output has made heard.
// UI thread only; the decoders' streaming threads reach it through the calls of
// DecodedAudioReceiver, under its lock.
#pragma once

#include <gst/gst.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "playback/file_decoder.h"
#include "playback/output_stream.h"
#include "playback/play_failure.h"
#include "playback/player_event.h"
#include "playback/queued_clip.h"

class AudioEngine : private DecodedAudioReceiver {
 public:
  AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  ~AudioEngine();

  // Makes the file the open one, at the given rate and linear gain. A file other than the one
  // playing, or than one queued after it when the current clip has been heard to its end, is
  // paused at its start. On failure the open file stays as it was.
  bool Render(const std::string& path, double rate, double gain);
  bool HasFile() const { return hasFile; }
  // Why the last Render failed; None after one that succeeded.
  PlayFailure Failure() const { return failure; }
  void SetListener(PlayerEventListener* eventListener) { listener = eventListener; }
  void SetLookahead(ClipLookahead lookahead) { ahead = std::move(lookahead); }

  // Plays the open file from start to the recorded stop, keeping the running state: when the
  // current clip has been heard to its end and this is the clip queued next, it goes on from
  // the sound already flowing.
  bool PlaySegment(double start);
  // Records where playback ends (negative: the end of the file), applied with the next
  // position, at Run, or on the next main-loop turn, whichever comes first.
  void SetStop(double stop);
  // Nothing to play: the clip's end is delivered on the next main-loop turn, the running state
  // stays. What was queued after a clip heard to its end goes on; anything else falls silent.
  void PlayNothing();

  bool Run();
  bool Halt();
  bool Running() const { return hasFile && wantRunning; }
  // Where the sound being heard stands in its file, at least where the current clip began.
  double Position();
  bool Duration(double* seconds);
  bool SetGain(double gain);
  bool Gain(double* gain);
  bool SetRate(double newRate);
  bool Rate(double* reported) const;

 private:
  struct Segment {
    std::string path;
    double start = 0.0;
    double stop = -1.0;  // negative: the file's end
    // Stream times (seconds) of its first and past its last sample; negative: not yet known.
    double streamStart = -1.0;
    double streamEnd = -1.0;
    bool byFileEnd = false;
  };

  void OnDecoded(FileDecoder* from, GstSample* sample) override;
  void OnDecodedEnd(FileDecoder* from) override;
  void OnDecoderRestarted(FileDecoder* from) override;
  void OnDecoderNotice(FileDecoder* from) override;
  void OnDecoderFailed(FileDecoder* from, const std::string& reason) override;

  // Under the lock, streaming thread: the feeding segment is done at the stream time reached;
  // false when the decoder must move before the next one is fed.
  // Under the lock: the stream time pushed so far.
  double FedTime() const;
  bool FinishFeeding(bool byFileEnd, double boundary, double after);
  DecodedAudioReceiver* Receiver();
  bool CreateOutput();
  // Drops all sound not yet heard and plays path from start on.
  bool Jump(const std::string& path, double start, double stop);
  // Nothing open: the output falls silent and waits for a file.
  void CloseFile();
  // Stops what every decoder feeds until its next position begins.
  void Release();
  FileDecoder* DecoderFor(const std::string& path);
  // Asks the lookahead for the clips after the current one.
  void TopUp();
  // Moves the decoding on to the segment being fed, once the one before it is done.
  void MoveDecoding();
  void EndQueueAtFeeding();
  bool Adoptable(double start) const;
  void CheckEnd();
  // Heard already or not, an end is told from the main loop, never inside a call on the engine.
  void CheckEndSoon();
  void ArmEndCheck(double seconds);
  void ArmWatchdog();
  void DisarmTimers();
  void ApplyPendingStop();
  void ReportEnd(bool stuck);
  // Last in every caller: the listener may destroy this engine.
  void Deliver(PlayerEventKind kind, std::string message = {});
  void Fail(const std::string& reason, bool fromOutput);
  void DeliverEndSoon();

  static gboolean OnEndCheck(gpointer self);
  static gboolean OnWatchdog(gpointer self);
  static gboolean OnPendingEnd(gpointer self);
  static gboolean OnStopApply(gpointer self);

  PlayerEventListener* listener = nullptr;
  ClipLookahead ahead;
  std::unique_ptr<OutputStream> output;
  // The decoder that feeds the stream, and one opened for a position not yet asked for.
  std::unique_ptr<FileDecoder> decoder;
  std::unique_ptr<FileDecoder> prepared;
  GSource* endCheck = nullptr;
  GSource* watchdog = nullptr;
  GSource* pendingEnd = nullptr;
  GSource* stopApply = nullptr;

  std::string openPath;
  bool hasFile = false;
  PlayFailure failure = PlayFailure::None;
  double rate = 1.0;
  double gain = 1.0;
  double segmentStop = -1.0;
  bool stopPending = false;
  bool wantRunning = false;
  // The current clip has been heard to its end, or passed over.
  bool ended = false;
  bool idle = false;
  // The output stopped making the stream heard: a fresh one plays on.
  bool outputSuspect = false;
  // Nothing more of the lookahead: the stream ends after what is queued.
  bool queueClosed = false;
  // The output has made heard everything pushed before its end.
  bool drained = false;

  // Shared with the streaming threads.
  std::mutex lock;
  std::condition_variable room;
  // The current segment first, then those queued after it; feeding: the one being decoded.
  std::deque<Segment> segments;
  std::size_t feeding = 0;
  FileDecoder* feeder = nullptr;
  // The feeder's audio flows into the stream (not while it moves to a new position).
  bool accepting = false;
  // The feeding segment waits for the decoder to be moved to it.
  bool awaitingMove = false;
  // Stream time pushed so far, counted in samples at one sample rate since runStart.
  double runStart = 0.0;
  guint64 runSamples = 0;
  int runRate = 0;
};
