#include "dispatch/dispatcher.h"
#include "dispatch/families.h"

void RegisterSpeechListCommands(Dispatcher&) {}
