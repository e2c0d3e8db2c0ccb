#pragma once
// SplitFields(line, N, fill): the N field texts of a comma-separated line.
// Repeat N times: the field is the text before the first "," of the rest and
// the rest becomes the text after it; when the rest has no ",", the field is
// the whole rest and the rest becomes `fill`. Text after the N-th field is
// ignored. So with fill "0" a missing field reads "0" (and every later one
// too), with fill "" it is empty; "A,,5" gives "A", "", "5"; an empty line
// gives "" and then the fill.
#include <string>
#include <string_view>
#include <vector>

// The fields as views into `line` or `fill` (no copies); `fields` is resized to count.
void SplitFields(std::string_view line, int count, std::string_view fill,
                 std::vector<std::string_view>& fields);

std::vector<std::string> SplitFields(std::string_view line, int count, std::string_view fill);

// The text without leading and trailing blanks (every character up to and including ' ').
std::string_view TrimBlanks(std::string_view s);
