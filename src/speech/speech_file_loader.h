#pragma once

// Reads WAV files into speech files. It keeps no state: its operations use
// only their arguments and the program-wide lists.
class SpeechFileLoader {};
