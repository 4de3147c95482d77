// Times as the listener reads and types them: «1:02:03», whole seconds. No Qt.
#pragma once

#include <optional>
#include <string>

// «H:MM:SS», the seconds rounded down; a negative or non-finite time is «0:00:00».
std::string FormatClock(double seconds);
// «H:MM:SS de H:MM:SS», or the elapsed time alone while the total is not known (negative).
std::string TimeStatusText(double elapsed, double total);
// «h:mm:ss», «m:ss» or «s» (blanks around the parts allowed; minutes and seconds below 60
// after the first part): the seconds; none for anything else.
std::optional<double> ParseClock(const std::string& text);
