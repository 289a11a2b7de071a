#pragma once

// The visible span of a series, both ends included, and how the diagram
// window's zoom and scroll controls move it over a series of n values (for
// a sonogram: n frames).
struct Span {
    int first = 0;
    int last = 0;

    bool operator==(const Span&) const = default;
};

// Every moved span is clamped: first below 0 becomes 0, and a last at or
// beyond n - 1 becomes n - 2, so that the final element is never reached;
// for a series of one value the span stays 0 .. 0.
Span Clamped(Span span, int n);

// About half the span around the same centre.
Span ZoomedIn(Span span, int n);
// About twice the span around the same centre.
Span ZoomedOut(Span span, int n);
// The scroll bar's position and page size over its maximum, as a span.
Span Scrolled(int position, int pageSize, int maximum, int n);
// The whole series: 0 .. n - 1 on the pages "РС" and "Спектр".
Span WholeSeries(int n);
// The whole series on the page "Сонограмма": 0 .. n - 2.
Span WholeCrossSeries(int n);
