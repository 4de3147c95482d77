#include "playback/media_player.h"

#include <algorithm>
#include <cmath>

#include "playback/audio_engine.h"
#include "playback/speech_engine.h"
#include "playback/volume_scale.h"

namespace {

// Outside these a new pipeline could not take the recorded value (it always does).
constexpr std::int32_t kSlowestRatePercent = 10;
constexpr std::int32_t kFastestRatePercent = 1000;

}  // namespace

MediaPlayer::MediaPlayer() = default;

MediaPlayer::~MediaPlayer() {
  ReleaseGraph();
}

HRESULT MediaPlayer::AcquireInterface() {
  if (!engine) {
    engine = std::make_unique<AudioEngine>();
    // Even an engine without a file delivers the end of a clip with nothing to play.
    engine->SetListener(notifyWindow);
    engine->SetLookahead(lookahead);
  }
  return S_OK;
}

void MediaPlayer::ReleaseGraph() {
  // Destroying the pipeline stops it; a rewind first would be lost with it.
  engine.reset();
  speech.reset();
  loadedPath.clear();
}

HRESULT MediaPlayer::OpenAudioFile(const std::string& path) {
  // The engine's output stays from file to file; only speech has one of its own.
  speech.reset();
  AcquireInterface();
  // The file takes the recorded volume and rate, never the engine's defaults.
  if (!engine->Render(path, ratePercent * 0.01, VolumeToGain(volume))) return E_FAIL;
  loadedPath = path;
  return S_OK;
}

void MediaPlayer::SetLookahead(ClipLookahead clipsAhead) {
  lookahead = std::move(clipsAhead);
  if (engine) engine->SetLookahead(lookahead);
}

HRESULT MediaPlayer::OpenSpeech(const std::string& text, const std::string& voice) {
  ReleaseGraph();
  speech = std::make_unique<SpeechEngine>();
  speech->SetListener(notifyWindow);
  speech->SetWordListener(onWord);
  return speech->Render(text, voice, ratePercent, VolumeToGain(volume)) ? S_OK : E_FAIL;
}

void MediaPlayer::SetSpokenWordListener(SpokenWordListener listener) {
  onWord = std::move(listener);
  if (speech) speech->SetWordListener(onWord);
}

HRESULT MediaPlayer::SetPosition(double seconds) {
  if (speech) return speech->Restart() ? S_OK : E_FAIL;
  AcquireInterface();
  if (!std::isfinite(seconds)) return E_FAIL;
  return engine->PlaySegment(std::max(seconds, 0.0)) ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::SetStopTime(double seconds) {
  stopTime = seconds;
  if (speech) return E_FAIL;
  AcquireInterface();
  if (!engine->HasFile()) return E_FAIL;
  // Not a usable time (zero, negative, not a number, endless): play to the end of the file.
  engine->SetStop(stopTime > 0.0 && std::isfinite(stopTime) ? stopTime : -1.0);
  return S_OK;
}

HRESULT MediaPlayer::Play() {
  const HRESULT running = IsRunning();
  if (running == 1) return S_OK;
  if (speech) return speech->Run() ? S_OK : E_FAIL;
  if (Failed(running) || !engine->HasFile()) return E_FAIL;
  return engine->Run() ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::Pause() {
  const HRESULT running = IsRunning();
  if (running == 0) return S_OK;
  if (speech) return speech->Halt() ? S_OK : E_FAIL;
  if (Failed(running)) return E_FAIL;
  return engine->Halt() ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::Stop() {
  if (speech) {
    const bool halted = speech->Halt();
    return speech->Restart() && halted ? S_OK : E_FAIL;
  }
  if (!engine) return S_OK;
  // Halted before the rewind, so that a drained engine does not sound the rewound audio.
  const bool halted = engine->Halt();
  SetPosition(0.0);
  return halted ? S_OK : E_FAIL;
}

PlayFailure MediaPlayer::LastFailure() const {
  if (speech) return speech->Failure();
  return engine ? engine->Failure() : PlayFailure::None;
}

bool MediaPlayer::HasFile() const {
  if (speech) return speech->HasSpeech();
  return engine && engine->HasFile();
}

bool MediaPlayer::GetPosition(double* seconds) {
  if (!HasFile()) return false;
  *seconds = speech ? speech->Position() : engine->Position();
  return true;
}

HRESULT MediaPlayer::IsRunning() {
  if (speech) return speech->Running() ? 1 : 0;
  AcquireInterface();
  return engine->Running() ? 1 : 0;
}

HRESULT MediaPlayer::RegisterNotifyWindow(PlayerEventListener* listener) {
  notifyWindow = listener;
  if (speech) speech->SetListener(listener);
  AcquireInterface();
  engine->SetListener(listener);
  return S_OK;
}

std::int32_t MediaPlayer::GetAudioVolume() {
  AcquireInterface();
  double gain = 0.0;
  const bool known = speech ? speech->Gain(&gain) : engine->Gain(&gain);
  if (!known || !(gain > 0.0)) return volume;
  return GainToVolume(gain);
}

HRESULT MediaPlayer::SetAudioVolume(std::int32_t newVolume) {
  if (newVolume < kQuietestVolume || newVolume > 0) return E_FAIL;
  volume = newVolume;
  if (speech && speech->HasSpeech()) return speech->SetGain(VolumeToGain(volume)) ? S_OK : E_FAIL;
  AcquireInterface();
  // Without a file the value waits for the next pipeline.
  if (!engine->HasFile()) return S_OK;
  return engine->SetGain(VolumeToGain(volume)) ? S_OK : E_FAIL;
}

std::int32_t MediaPlayer::GetRatePercent() {
  if (speech) return speech->RatePercent();
  AcquireInterface();
  double rate = 0.0;
  if (!engine->Rate(&rate) || !(rate > 0.0)) return ratePercent;
  return static_cast<std::int32_t>(std::lround(rate * 100.0));
}

HRESULT MediaPlayer::SetRatePercent(std::int32_t percent) {
  if (percent < kSlowestRatePercent || percent > kFastestRatePercent) return E_FAIL;
  ratePercent = percent;
  if (speech) return speech->SetRate(percent) ? S_OK : E_FAIL;
  AcquireInterface();
  return engine->SetRate(static_cast<double>(percent) * 0.01) ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::PlayNothing() {
  // The speech falls silent with its engine.
  speech.reset();
  AcquireInterface();
  engine->PlayNothing();
  return S_OK;
}
