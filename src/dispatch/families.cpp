#include "dispatch/families.h"

void RegisterAllFamilies(Dispatcher& dispatcher) { RegisterSystemCommands(dispatcher); }
