// Why the last file could not be opened for playing: a fault of the book, or of the machine.
#pragma once

enum class PlayFailure {
  None,
  File,    // the file cannot be opened (missing, not a regular file, no access)
  Output,  // no audio output could be reached
  Stream,  // the file was opened but could not be played (damaged, unknown format)
};
