/*
 * Builds a new GStreamer pipeline on each Speak, queues the text with SpeechSynthesizer and
 * follows the output's position while the worker fills the appsrc. Render, Restart and SetRate go
 * through Speak, which first calls Teardown; text, voice, rate and wantRunning outlive a pipeline,
 * so the next one can take them up. Words cross threads in the locked `words` list, the end and
 * errors as bus messages. The worker uses `source` without a lock of this class, so Teardown must
 * cancel the request before it releases anything.
 */
#include "playback/speech_engine.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <vector>

#include "logging/log.h"
#include "playback/audio_output.h"
#include "playback/audio_sink.h"

namespace {

// The pause eSpeak NG makes between two sentences of one text at normal speed.
constexpr int kSentencePauseMs = 300;

// How often the position is read to tell the word heard: finer than a word lasts at 300 %.
constexpr guint kWordPollMillis = 25;
// As for files: how far the output's buffer runs ahead of what is heard.
constexpr gint64 kOutputBufferMicros = 400000;

// Leaves the slot null, so Teardown can run again with nothing attached. The unref gives back the
// reference that Attach left with its caller.
void DestroySource(GSource** slot) {
  if (*slot == nullptr) return;
  g_source_destroy(*slot);
  g_source_unref(*slot);
  *slot = nullptr;
}

GSource* Attach(GSource* source, GSourceFunc callback, gpointer self) {
  g_source_set_callback(source, callback, self, nullptr);
  g_source_attach(source, nullptr);
  return source;
}

}  // namespace

SpeechEngine::SpeechEngine() {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
}

SpeechEngine::~SpeechEngine() {
  Teardown();
}

// Also runs before the first pipeline and after a failed Speak, so each step copes with nothing to
// release. Leaves text, voice, rates, wantRunning and failure alone, since they are needed
// afterwards.
void SpeechEngine::Teardown() {
  // After Cancel the worker no longer touches this engine or its pipeline.
  if (request != 0) SpeechSynthesizer::Instance().Cancel(request);
  request = 0;
  DestroySource(&wordPoll);
  DestroySource(&busWatch);
  if (pipeline != nullptr) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
  pipeline = source = volumeElement = outputElement = nullptr;
  hasSpeech = false;
}

bool SpeechEngine::Render(const std::string& speech, const std::string& speechVoice, int percent,
                          double gain) {
  // Tearing down first drops the old volume element, so Speak finds no gain to carry over and
  // starts at 1.0. wantRunning is false by then, so nothing sounds before SetGain.
  Teardown();
  text = speech;
  voice = speechVoice;
  ratePercent = percent;
  pausePercent = percent;
  wantRunning = false;
  failure = PlayFailure::None;
  if (!Speak(0)) return false;
  return SetGain(gain);
}

bool SpeechEngine::Speak(std::size_t from) {
  // Read before Teardown clears the volume element, so that a restart or a new rate keeps the
  // volume. Without a pipeline Gain fails and leaves 1.0.
  double gain = 1.0;
  Gain(&gain);
  Teardown();
  pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
  source = gst_element_factory_make("appsrc", nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  volumeElement = gst_element_factory_make("volume", nullptr);
  bool isDesktopDefault = false;
  outputElement = MakeAudioSink(&isDesktopDefault);
  // The bin takes over each element's floating reference, so a half-made chain is freed with the
  // pipeline.
  for (GstElement* element : {source, convert, resample, volumeElement, outputElement}) {
    if (element != nullptr) gst_bin_add(GST_BIN(pipeline), element);
  }
  bool ok = source != nullptr && convert != nullptr && resample != nullptr && volumeElement != nullptr &&
            outputElement != nullptr &&
            gst_element_link_many(source, convert, resample, volumeElement, outputElement, nullptr);
  if (outputElement == nullptr) failure = PlayFailure::Output;
  if (ok) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(outputElement), "buffer-time") != nullptr)
      g_object_set(outputElement, "buffer-time", kOutputBufferMicros, nullptr);
    // Never blocks the worker: a phrase's sound is small, and the queue has no bound.
    g_object_set(source, "format", GST_FORMAT_TIME, "max-bytes", G_GUINT64_CONSTANT(0), "block", FALSE,
                 nullptr);
    g_object_set(volumeElement, "volume", gain, nullptr);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    busWatch = Attach(gst_bus_create_watch(bus), G_SOURCE_FUNC(&SpeechEngine::OnBusMessage), this);
    gst_object_unref(bus);
    ok = gst_element_set_state(pipeline, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  }
  if (ok && isDesktopDefault && FellBackToFakeSink(outputElement)) {
    LogWarning(LogArea::Playback, "no audio output could be reached; the synthetic voice is not heard");
    failure = PlayFailure::Output;
    ok = false;
  }
  // No sound is queued yet, so the sink cannot preroll and the change normally stays asynchronous;
  // only an outright failure counts.
  ok = ok && gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  if (!ok) {
    if (failure == PlayFailure::None) failure = PlayFailure::Stream;
    Teardown();
    return false;
  }
  // Reset before Synthesize, because the worker may call back as soon as the request is queued.
  // Teardown's Cancel has already silenced the former request, so the worker does not write these
  // fields now.
  textBase = std::min(from, text.size());
  lastHeard = textBase;
  ended = false;
  sampleRate = 0;
  samplesPushed = 0;
  {
    std::lock_guard<std::mutex> lock(wordsMutex);
    words.clear();
  }
  wordsTold = 0;
  hasSpeech = true;
  wordPoll = Attach(g_timeout_source_new(kWordPollMillis), &SpeechEngine::OnWordPoll, this);
  // Word offsets count from this substring's start, and TellHeardWords adds textBase back: with
  // textBase 120, a word at 5 is told as 125.
  request = SpeechSynthesizer::Instance().Synthesize(text.substr(textBase), voice, ratePercent, this);
  if (wantRunning) gst_element_set_state(pipeline, GST_STATE_PLAYING);
  return true;
}

bool SpeechEngine::Run() {
  if (!hasSpeech) return false;
  wantRunning = true;
  // The pipeline has played out; only the wish to run is kept, and a later Restart then speaks at
  // once.
  if (ended) return true;
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    wantRunning = false;
    return false;
  }
  return true;
}

bool SpeechEngine::Halt() {
  wantRunning = false;
  if (!hasSpeech) return true;
  return gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

double SpeechEngine::Position() {
  gint64 position = 0;
  if (!hasSpeech || !gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) || position < 0)
    return 0.0;
  return static_cast<double>(position) / GST_SECOND;
}

bool SpeechEngine::SetGain(double gain) {
  if (volumeElement == nullptr) return false;
  g_object_set(volumeElement, "volume", gain, nullptr);
  return true;
}

bool SpeechEngine::Gain(double* gain) {
  if (volumeElement == nullptr) return false;
  g_object_get(volumeElement, "volume", gain, nullptr);
  return true;
}

bool SpeechEngine::Restart() {
  if (!hasSpeech) return false;
  return Speak(0);
}

bool SpeechEngine::SetRate(int percent) {
  if (percent == ratePercent) return true;
  ratePercent = percent;
  pausePercent = percent;
  // Its end is already told: the new rate waits for the next speech.
  if (!hasSpeech || ended) return true;
  // The last poll may be some 25 ms old; telling the words reached since brings lastHeard up to
  // date before it becomes the new start.
  TellHeardWords(false);
  return Speak(lastHeard);
}

void SpeechEngine::TellHeardWords(bool all) {
  const int rate = sampleRate.load();
  std::uint64_t heardSample = 0;
  gint64 position = 0;
  // Turns nanoseconds into samples: 2 s at 22050 Hz is sample 44100. Until OnSpeechStart the rate
  // is 0 and heardSample stays 0.
  if (rate > 0 && gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) && position > 0)
    heardSample =
        gst_util_uint64_scale(static_cast<guint64>(position), static_cast<guint64>(rate), GST_SECOND);
  std::vector<std::size_t> heard;
  {
    // Collected under the lock but told outside it: the listener may call SetRate or Restart, and
    // Speak locks wordsMutex itself. wordsTold moves on first, so a nested call does not tell
    // these words again.
    std::lock_guard<std::mutex> lock(wordsMutex);
    while (wordsTold < words.size() && (all || words[wordsTold].sample <= heardSample)) {
      heard.push_back(textBase + words[wordsTold].textOffset);
      ++wordsTold;
    }
  }
  const std::uint64_t speaking = request;
  for (const std::size_t offset : heard) {
    lastHeard = offset;
    if (onWord) onWord(offset);
    // The listener began other speech: these words are no longer heard.
    if (request != speaking) return;
  }
}

void SpeechEngine::Deliver(PlayerEventKind kind, std::string message) {
  if (listener != nullptr) listener->OnPlayerEvent({kind, std::move(message), std::string()});
}

void SpeechEngine::Fail(const std::string& reason, bool fromOutput) {
  LogWarning(LogArea::Playback, "the synthetic voice cannot speak: " + reason);
  // Set before Teardown, which keeps it, so the listener can still read Failure() when the event
  // arrives.
  failure = fromOutput ? PlayFailure::Output : PlayFailure::Stream;
  Teardown();
  wantRunning = false;
  Deliver(PlayerEventKind::Error, reason);
}

void SpeechEngine::OnSpeechStart(int rate) {
  sampleRate = rate;
  GstCaps* caps =
      gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING,
                          "interleaved", "channels", G_TYPE_INT, 1, "rate", G_TYPE_INT, rate, nullptr);
  gst_app_src_set_caps(GST_APP_SRC(source), caps);
  gst_caps_unref(caps);
}

void SpeechEngine::OnSpeechSound(const std::int16_t* samples, std::size_t count) {
  const int rate = sampleRate.load();
  if (rate <= 0) return;
  const gsize bytes = count * sizeof(std::int16_t);
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
  gst_buffer_fill(buffer, 0, samples, bytes);
  // Times come from the running sample count, not from added durations, so rounding does not build
  // up and each buffer ends where the next begins. At 22050 Hz, the buffer after 1323 samples
  // starts at 60 ms.
  GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(samplesPushed, GST_SECOND, static_cast<guint64>(rate));
  samplesPushed += count;
  GST_BUFFER_DURATION(buffer) =
      gst_util_uint64_scale(samplesPushed, GST_SECOND, static_cast<guint64>(rate)) - GST_BUFFER_PTS(buffer);
  gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
}

void SpeechEngine::OnSpeechWord(const SpokenWord& word) {
  std::lock_guard<std::mutex> lock(wordsMutex);
  words.push_back(word);
}

void SpeechEngine::OnSpeechEnd(bool spoken) {
  if (!spoken) {
    GError* error =
        g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "eSpeak NG could not speak");
    // This runs on the worker with the synthesizer's mutex held, and Fail would reach Cancel,
    // which waits for that mutex. The error goes over the bus instead; its stream domain makes
    // OnBusMessage report PlayFailure::Stream.
    gst_element_post_message(source, gst_message_new_error(GST_OBJECT(source), error, nullptr));
    g_error_free(error);
    return;
  }
  // eSpeak ends a text without the pause it makes between two sentences: the sentence's clip
  // ends after it, so that the next sentence does not run into this one.
  const int rate = sampleRate.load();
  // The pause shrinks as the rate grows: 22050 Hz at 200 % gives 3307 samples, about 150 ms. The
  // lower bound of 1 keeps the division below from dividing by zero.
  const int percent = std::max(pausePercent.load(), 1);
  if (rate > 0) {
    const std::vector<std::int16_t> silence(
        static_cast<std::size_t>(static_cast<long long>(rate) * kSentencePauseMs * 100 / percent / 1000), 0);
    if (!silence.empty()) OnSpeechSound(silence.data(), silence.size());
  }
  // The sink reports EOS only after playing what is queued, the silence included.
  gst_app_src_end_of_stream(GST_APP_SRC(source));
}

gboolean SpeechEngine::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  auto* engine = static_cast<SpeechEngine*>(self);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS && !engine->ended) {
    // Set first, so that a SetRate from the word listener only stores the rate. Words still
    // waiting are then told ahead of EndOfClip, even those past the last position read.
    engine->ended = true;
    engine->TellHeardWords(true);
    engine->Deliver(PlayerEventKind::EndOfClip);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const std::string reason = error != nullptr ? error->message : "";
    // A resource of the output failing (its sound server gone) is no fault of the text.
    GstObject* from = GST_MESSAGE_SRC(message);
    // The output may be a bin whose inner sink reports the error, hence the ancestor test. It must
    // come before Fail, whose Teardown clears outputElement.
    const bool fromOutput = error != nullptr && error->domain == GST_RESOURCE_ERROR &&
                            engine->outputElement != nullptr &&
                            (from == GST_OBJECT(engine->outputElement) ||
                             gst_object_has_as_ancestor(from, GST_OBJECT(engine->outputElement)));
    g_clear_error(&error);
    engine->Fail(reason, fromOutput);
  }
  // After Fail this source is already destroyed, and GLib does not revive it for the returned
  // value.
  return G_SOURCE_CONTINUE;
}

gboolean SpeechEngine::OnWordPoll(gpointer self) {
  auto* engine = static_cast<SpeechEngine*>(self);
  // Without the wantRunning test, a word at sample 0 would be told while the speech still waits,
  // paused, at its start.
  if (engine->wantRunning && !engine->ended) engine->TellHeardWords(false);
  return G_SOURCE_CONTINUE;
}
