#pragma once

namespace DorvCore {

// Kind of a message printed to the output window.
enum MessageType : int {
    MessageInfo = 0,
    MessageWarning = 1,
    MessageError = 2,
};

} // namespace DorvCore
