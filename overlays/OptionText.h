// Pieces of the graphics library's option strings, written the same whatever the process
// locale.
#pragma once

#include <string>
#include <string_view>

namespace Dorv::Demo {

// A number as "%f" writes it under the "C" locale: six decimals, a point ("0.900000").
std::string FixedNumber(double value);

// A name as one quoted value of an option string ("name = 'a, b'"), so that no comma, '='
// or parenthesis in it starts another option. A name holding both kinds of quote loses its
// single quotes.
std::string QuotedOptionValue(std::string_view value);

// A name as one segment name, quoted; the name ends at a NUL byte, where the C string the
// library reads would end too.
std::string OneSegmentName(std::string_view name);

} // namespace Dorv::Demo
