#pragma once

class Dispatcher;
class Workspace;

// Gives the console window's "Файл" menu the loading routines of the
// families that exist and the dispatcher's knowledge of which commands run.
void ConnectFileMenuToFamilies(Workspace& workspace, const Dispatcher& dispatcher);
