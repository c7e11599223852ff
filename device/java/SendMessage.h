#pragma once
#include <string>

#include "device/CallLog.h"

namespace device::java {

// The Java side's way back into the game: from any thread, the message is queued for the
// main thread, where the first active scene object of that name gets `method(text)` on
// every component that has it. A missing object or method logs a warning and drops the
// message, as on the phone.
void SendMessage(std::string objectName, std::string method, std::string text);

// Every message sent, in order (target = object name, one string argument).
CallLog& SentMessages();

}  // namespace device::java
