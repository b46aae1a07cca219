#pragma once

#include "platform/ZelvanoError.h"

// A send whose outcome the program cannot know: the request went out, and then the
// reply could not be read whole (cut, lost with the connection, too long, framed
// against the rules, or not come in time). The gateway may have taken the message, so
// it must not be told as "not sent", nor sent again as if it had not gone.
class SendUncertainError : public ZelvanoError {
public:
    using ZelvanoError::ZelvanoError;
};
