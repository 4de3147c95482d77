// What a player tells its one listener: a clip's end at its stop time, the end of its file,
// or an error with GStreamer's message and the file concerned. Each event is delivered
// once, on the UI thread, from the main loop: never from inside a call on the player, so a
// listener may call back into the player (and even replace its file) as it handles one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class PlayerEventKind {
  EndOfClip,    // the stop time was reached; the pipeline stays running
  EndOfStream,  // the file was played to its end
  Error,        // the file cannot play on; it is rendered afresh when opened again
};

struct PlayerEvent {
  PlayerEventKind kind = PlayerEventKind::EndOfClip;
  std::string message;  // GStreamer's text, for errors
  std::string file;     // the local file the event concerns; empty for a clip with nothing to play
};

class PlayerEventListener {
 public:
  virtual void OnPlayerEvent(const PlayerEvent& event) = 0;

 protected:
  ~PlayerEventListener() = default;
};

// Hears, while a text is spoken, the byte offset in that text of the word now heard; on the
// UI thread, from the main loop. It may have the player speak other text, not release it.
using SpokenWordListener = std::function<void(std::size_t textOffset)>;
