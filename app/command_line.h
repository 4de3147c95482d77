// What the program is asked on its command line, read before any display is needed, and the
// answers it gives on the terminal (help, version, a mistake) instead of opening its window.
#pragma once

#include <string>

enum class CommandRequest {
  kOpenWindow,     // with the book named, or none
  kShowHelp,       // -h, --help
  kShowVersion,    // --version
  kUnknownOption,  // an argument beginning with "-" that is none of the above nor Qt's own
  kSecondBook,     // the window opens one book; a second one is a mistake, not ignored
};

struct CommandLine {
  CommandRequest request = CommandRequest::kOpenWindow;
  std::string book;      // kOpenWindow: empty for none
  std::string argument;  // kUnknownOption, kSecondBook: the one not taken
};

// Reads the arguments in order: help, version or an unknown option ends the reading; Qt's own
// options (-platform NAME, -style=NAME, -reverse, ...) are passed over, left for the
// application object; after "--" every argument is a book, even one beginning with "-". A
// lone "-" is a book's name.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// For every request but kOpenWindow: prints the help or the version on stdout, or the mistake
// on stderr, in the interface's language, with a core application of its own (no display is
// needed). Returns the exit status: 0, or 2 for a mistake.
int AnswerOnTerminal(const CommandLine& line, int argc, char** argv);
