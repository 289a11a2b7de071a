#include "diagrams/zoom.h"

#include <algorithm>

Span Clamped(Span span, int n) {
    if (span.first < 0) span.first = 0;
    if (span.last >= n - 1) span.last = std::max(n - 2, 0);
    return span;
}

Span ZoomedIn(Span span, int n) {
    const int centre = (span.first + span.last) / 2;
    const int quarter = (span.last - span.first) / 4;
    return Clamped({centre - quarter, centre + quarter}, n);
}

Span ZoomedOut(Span span, int n) {
    const int centre = (span.first + span.last) / 2;
    const int width = span.last - span.first;
    return Clamped({centre - width, centre + width}, n);
}

Span Scrolled(int position, int pageSize, int maximum, int n) {
    const double r = n - 1;
    const int first = static_cast<int>(static_cast<double>(position) * r / maximum);
    const int last = static_cast<int>(first + static_cast<double>(pageSize) * r / maximum);
    return Clamped({first, last}, n);
}

Span WholeSeries(int n) { return {0, n - 1}; }

Span WholeCrossSeries(int n) { return {0, std::max(n - 2, 0)}; }
