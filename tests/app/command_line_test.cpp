// What the command line asks for: the book to open, the terminal's answers and the mistakes,
// argument by argument as a shell hands them over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// The rows below fill these fields by position, so a new field or another order means changing
// every row.
struct Case {
  const char* what;
  std::vector<const char*> arguments;  // after the program's name
  CommandRequest request;
  // Empty when help or the version is asked for, even after a book was named; kept as the first
  // book when a second one follows.
  std::string book;
  // The argument at fault: the unknown option as written, or the first extra book. Empty for the
  // other requests.
  std::string argument;
};

// Arguments are read from left to right and the first decisive one wins: "--x" before "--help" is
// an unknown option. A second book is weaker, since "a", "b", "--help" still shows the help. After
// "--" everything is a name.
const Case kCases[] = {
    {"no argument", {}, CommandRequest::kOpenWindow, "", ""},
    {"a book", {"/libros/ncc.html"}, CommandRequest::kOpenWindow, "/libros/ncc.html", ""},
    {"a book with blanks",
     {"Mis libros/Don Quijote"},
     CommandRequest::kOpenWindow,
     "Mis libros/Don Quijote",
     ""},
    {"a lone dash is a name", {"-"}, CommandRequest::kOpenWindow, "-", ""},
    {"help, short", {"-h"}, CommandRequest::kShowHelp, "", ""},
    {"help, long", {"--help"}, CommandRequest::kShowHelp, "", ""},
    {"version", {"--version"}, CommandRequest::kShowVersion, "", ""},
    {"help after a book", {"libro", "--help"}, CommandRequest::kShowHelp, "", ""},
    {"the first answer wins", {"--version", "--help"}, CommandRequest::kShowVersion, "", ""},
    {"help after a second book", {"a", "b", "--help"}, CommandRequest::kShowHelp, "", ""},
    {"unknown long option", {"--fullscreen"}, CommandRequest::kUnknownOption, "", "--fullscreen"},
    {"unknown short option", {"-v"}, CommandRequest::kUnknownOption, "", "-v"},
    {"an option with a value is not help", {"--help=all"}, CommandRequest::kUnknownOption, "", "--help=all"},
    {"Qt's option and its value are passed over",
     {"-platform", "offscreen", "libro"},
     CommandRequest::kOpenWindow,
     "libro",
     ""},
    {"Qt's option with two dashes", {"--style", "fusion"}, CommandRequest::kOpenWindow, "", ""},
    {"Qt's option with its value joined",
     {"-style=fusion", "libro"},
     CommandRequest::kOpenWindow,
     "libro",
     ""},
    {"Qt's flag takes no value", {"-reverse", "libro"}, CommandRequest::kOpenWindow, "libro", ""},
    {"Qt's option last, its value missing", {"libro", "-platform"}, CommandRequest::kOpenWindow, "libro", ""},
    {"a value that looks like help is Qt's",
     {"-qwindowtitle", "--help"},
     CommandRequest::kOpenWindow,
     "",
     ""},
    {"a name that only begins like Qt's", {"-platforms"}, CommandRequest::kUnknownOption, "", "-platforms"},
    {"unknown option before help", {"--x", "--help"}, CommandRequest::kUnknownOption, "", "--x"},
    {"a book after the options' end", {"--", "-raro.zip"}, CommandRequest::kOpenWindow, "-raro.zip", ""},
    {"help after the options' end is a book", {"--", "--help"}, CommandRequest::kOpenWindow, "--help", ""},
    {"a second end is a book", {"--", "--"}, CommandRequest::kOpenWindow, "--", ""},
    {"a second book", {"a", "b"}, CommandRequest::kSecondBook, "a", "b"},
    {"the first extra book is said", {"a", "b", "c"}, CommandRequest::kSecondBook, "a", "b"},
    {"a second book after the end", {"a", "--", "-b"}, CommandRequest::kSecondBook, "a", "-b"},
};

TEST(CommandLineTest, ReadsEachArgumentInItsPlace) {
  for (const Case& c : kCases) {
    // Built as main() receives it: the program's name first, then the row's arguments, then a
    // closing null pointer.
    std::vector<const char*> argv{"parlavoz"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back(nullptr);
    // The count leaves the closing null out: for "a" and "b" the vector holds four pointers and
    // the count passed is 3.
    const CommandLine line = ReadCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
    // These are expectations and not assertions, so one wrong row is named by its text and the
    // rows after it still run.
    EXPECT_EQ(line.request, c.request) << c.what;
    EXPECT_EQ(line.book, c.book) << c.what;
    EXPECT_EQ(line.argument, c.argument) << c.what;
  }
}

}  // namespace
