// Decodes one local sound file as fast as its reader takes the audio: the engine's source of
// sound, decoupled from the output so that the next file can be read before the current one
// has been heard to its end. UI thread, except the receiver's streaming-thread calls.
#pragma once

#include <gst/gst.h>

#include <string>

#include "playback/play_failure.h"

class FileDecoder;

class DecodedAudioReceiver {
 public:
  // Streaming thread: the next decoded stretch of the file, in file time.
  virtual void OnDecoded(FileDecoder* from, GstSample* sample) = 0;
  // Streaming thread: the file has been read to its end.
  virtual void OnDecodedEnd(FileDecoder* from) = 0;
  // Any thread: a new position begins; what comes after this is decoded from it.
  virtual void OnDecoderRestarted(FileDecoder* from) = 0;
  // UI thread: a notice posted by Notify.
  virtual void OnDecoderNotice(FileDecoder* from) = 0;
  // UI thread: the file failed (a slow preroll that never finished among the ways).
  virtual void OnDecoderFailed(FileDecoder* from, const std::string& reason) = 0;

 protected:
  ~DecodedAudioReceiver() = default;
};

class FileDecoder {
 public:
  explicit FileDecoder(DecodedAudioReceiver* receiver);
  FileDecoder(const FileDecoder&) = delete;
  FileDecoder& operator=(const FileDecoder&) = delete;
  ~FileDecoder();

  // Opens and prerolls the file; false (with Failure()) when it cannot be played. A preroll
  // still going on after a moment goes on alone, to the position asked for or to a failure.
  bool Open(const std::string& file);
  const std::string& Path() const { return path; }
  PlayFailure Failure() const { return failure; }
  // Decodes from start on (after the preroll, when it is still going on). Call only when no
  // receiver call is blocked waiting: a flushing seek waits for the streaming thread.
  bool DecodeFrom(double start);
  bool Duration(double* seconds);
  // Any thread: the receiver hears OnDecoderNotice on the UI thread, unless this decoder is gone.
  void Notify();

 private:
  bool Build(const std::string& uri);
  void FinishPreroll();
  void Abandon();
  void Fail(const std::string& reason);

  static void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer self);
  static void OnNoMorePads(GstElement* decoder, gpointer self);
  static GstFlowReturn OnNewSample(GstElement* sink, gpointer self);
  static void OnEos(GstElement* sink, gpointer self);
  static GstPadProbeReturn OnFlushStop(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  static gboolean OnPrerollLimit(gpointer self);

  DecodedAudioReceiver* receiver;
  GstElement* pipeline = nullptr;
  GstElement* decoder = nullptr;
  GstElement* convert = nullptr;
  GstElement* sink = nullptr;
  GSource* busWatch = nullptr;
  GSource* prerollLimit = nullptr;
  gulong flushProbe = 0;
  std::string path;
  PlayFailure failure = PlayFailure::None;
  bool prerolling = false;
  double queuedStart = -1.0;
  double duration = -1.0;
};
