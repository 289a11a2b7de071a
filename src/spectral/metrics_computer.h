#pragma once

// Lengths of feature vectors and distances between them under one of four
// metrics.
class MetricsComputer {
  public:
    float A = 1.0f;  // parameter a of the similarity a / (a + L2), metric 4
};
