#pragma once

class Workspace;

// Installs, in the object tree window, the node builders of every family
// that exists: each adds its program-wide list with the sub-objects its
// objects own.
void InstallTreeNodes(Workspace& workspace);

// Connects the window bar of every window that carries it: each button
// shows (makes visible and brings to the front) the window it names.
void ConnectWindowBars(Workspace& workspace);

// Connects the controls of the diagram window's robot arm page and of its
// two DTW path pages.
void ConnectArmPage(Workspace& workspace);
void ConnectDtwPathPages(Workspace& workspace);
