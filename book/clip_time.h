// Clip times of SMIL audio elements, read without the C locale (a Spanish locale must
// not turn "3.456" into 3). Both readings share the number reading; they part on the
// written forms: the line reader takes only the number between "=" and the first S, so
// a clock value or a time without S is 0 for it, and where its clips stand they keep
// those times. The tolerant reading reads every form.
#pragma once

#include <string_view>

// Optional blanks, optional sign, digits with an optional decimal point and exponent;
// reading stops at the first other character. No number, a negative, an infinite or
// a not-a-number value gives 0.
[[nodiscard]] double ParseTimeNumber(std::string_view text);

// The line reader's time: the seconds of a value such as "npt=12.345s", the number
// between the "=" and the first S (either case) after it; 0 when either is missing.
[[nodiscard]] double ClipTime(std::string_view value);

// The tolerant reading's time, in any of its written forms: "npt=12.3s", "12.3s", "12.3",
// "npt=0:01:02.5", "01:02.5", "1.5min", "500ms", "0.5h"; "npt=" and units in any letter
// case. Anything unreadable, negative or not finite is 0.
[[nodiscard]] double ParseClipTime(std::string_view value);
