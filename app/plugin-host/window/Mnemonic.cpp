#include "app/plugin-host/window/Mnemonic.h"

#include <cctype>

namespace dorv::pluginhost {

MnemonicLabel ParseMnemonic(const std::string& label) {
    MnemonicLabel result;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != '&' || i + 1 >= label.size()) {
            result.text += label[i];
            continue;
        }
        const char next = label[++i];
        if (next == '&') {
            result.text += '&';
            continue;
        }
        // Only a letter or digit can be typed with Alt; the first one marked counts.
        const auto byte = static_cast<unsigned char>(next);
        if (result.key == 0 && byte < 0x80 && std::isalnum(byte)) {
            result.mark = result.text.size();
            result.key = static_cast<char>(std::toupper(byte));
        }
        result.text += next;
    }
    return result;
}

} // namespace dorv::pluginhost
