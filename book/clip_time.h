// Clip times of a SMIL audio element, read without the C locale (a Spanish locale
// must not turn "3.456" into 3).
#pragma once

#include <string_view>

// Optional blanks, optional sign, digits with an optional decimal point and exponent;
// reading stops at the first other character. No number, a negative, an infinite or
// a not-a-number value gives 0.
double ParseTimeNumber(std::string_view text);

// The seconds of a value such as "npt=12.345s": the number between the "=" and the
// first S (either case) after it; 0 when either is missing.
double ClipTime(const char* value);
