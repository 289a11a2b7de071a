#pragma once

class Dispatcher;

// One registration function per command family, each in its own table file.
void RegisterSystemCommands(Dispatcher& dispatcher);

void RegisterAllFamilies(Dispatcher& dispatcher);
