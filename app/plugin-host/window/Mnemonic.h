#pragma once

// Menu labels with mnemonics: "&Demo action" shows as "Demo action" with D marked; "&&" is a
// literal ampersand.

#include <string>

namespace dorv::pluginhost {

struct MnemonicLabel {
    std::string text;     // the label as shown, UTF-8
    std::size_t mark = 0; // byte offset of the marked letter in text
    char key = 0;         // the marked letter in upper case; 0 when there is none
};

MnemonicLabel ParseMnemonic(const std::string& label);

} // namespace dorv::pluginhost
