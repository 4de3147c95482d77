// Puts numbers into a message of the string table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Each "%u" or "%d" of the pattern, in order, takes the next number; "%%" is a "%".
// Any other text, other conversions included, stays as it is: the pattern is never
// used as a printf format.
std::string FillNumbers(std::string_view pattern, std::initializer_list<std::uint32_t> numbers);

// %1 to %9 of the pattern by the values, in one pass: a value that holds "%2" stays as it is.
std::string FillText(std::string_view pattern, std::initializer_list<std::string> values);
