#pragma once
// Numbers as the shortest text that reads back as the same number, and text read back as a number,
// exactly as std::to_chars and std::from_chars do them. The browser build's C++ library (libc++ 14) has
// neither for floating point; there the same results come from printf and strtod.

#include <string>
#include <string_view>

namespace engine {

/// The shortest text that reads back as exactly `value` (finite values; "1e+20", "0.1", "-3").
std::string ShortestText(double value);
/// As above, for the float's own precision.
std::string ShortestText(float value);
/// Reads the whole `text` as a decimal number (no leading spaces or '+', no hex); false when it is not one.
/// Infinite and NaN results are the caller's to reject.
bool ParseDecimal(std::string_view text, double& out);

/// The printf and strtod forms of the above that the browser build uses; compiled everywhere so that the
/// desktop's tests hold them to the same answers.
namespace portable {
std::string ShortestText(double value);
std::string ShortestText(float value);
bool ParseDecimal(std::string_view text, double& out);
}  // namespace portable

}  // namespace engine
