// Builds: playback may use its own headers and those of the layers below it.
#include "book/book_model.h"
#include "logging/log.h"
#include "playback/section_player.h"
