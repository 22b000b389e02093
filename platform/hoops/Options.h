#pragma once

// The one option grammar of every option string:
//   list  := item { "," item }          empty items are skipped
//   item  := [ "no" ] name [ "=" value ]
//   value := "(" list ")" | quoted string | text up to the next "," or ")"
// Names and plain values are lower-cased with blanks trimmed and runs of blanks made one.
// Items may also be separated by blanks when the next one has its own "=", so that
// "(r=0.9 g=0.9 b=0.9)" is a list of three items.

#include "platform/base/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorv::scenedb {

struct Option {
    std::string name;
    bool negated = false;  // written "no name"
    bool hasValue = false; // written "name = value"
    bool isList = false;   // value is a parenthesised list
    std::string value;     // plain or quoted value (quotes removed, case kept when quoted)
    std::vector<Option> list;
};

// The items of text; an error saying where when it does not follow the grammar.
Result<std::vector<Option>> ParseOptions(std::string_view text);

// A number written with a point, whatever the process locale; the whole text must be used.
bool ParseNumber(std::string_view text, double& value);

// Shortest text that reads back as the same value, with a point; a value that is exactly a
// float prints as the float does ("-0.55", not "-0.550000011920929").
std::string FormatNumber(double value);

// Canonical text of a parsed value: a list as "(a, b = c)".
std::string ValueText(const Option& option);

} // namespace dorv::scenedb
