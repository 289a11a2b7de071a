#pragma once

// Computes the statistics of speech-file and codebook lists. It keeps
// nothing: its collectors write only into the outputs they are given.
class SpeechListStatistics {};
