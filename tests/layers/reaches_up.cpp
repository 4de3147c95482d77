// Must not build: the navigator stands above playback.
#include "navigator/book_navigator.h"
