#pragma once

#include <string>

namespace dorv::pluginhost {

// Whether the console's lines so far make a statement to run: brackets balance outside strings
// and comments, and no template string is open. Otherwise the console asks for another line.
bool StatementComplete(const std::string& code);

} // namespace dorv::pluginhost
