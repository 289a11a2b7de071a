#pragma once

#include <sys/mman.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

// Rows handed out one by one as spans (or views made of spans) by a table
// indexed with operator[]: what range-for and the standard algorithms need.
template <class Table, class Row>
class RowIterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using reference = Row;
    using pointer = void;

    RowIterator() = default;
    RowIterator(Table* table, std::size_t row) : table_(table), row_(row) {}

    Row operator*() const { return (*table_)[row_]; }
    Row operator[](difference_type n) const { return *(*this + n); }
    RowIterator& operator++() { return *this += 1; }
    RowIterator operator++(int) {
        RowIterator before = *this;
        ++*this;
        return before;
    }
    RowIterator& operator--() { return *this -= 1; }
    RowIterator operator--(int) {
        RowIterator before = *this;
        --*this;
        return before;
    }
    RowIterator& operator+=(difference_type n) {
        row_ = static_cast<std::size_t>(static_cast<difference_type>(row_) + n);
        return *this;
    }
    RowIterator& operator-=(difference_type n) { return *this += -n; }
    friend RowIterator operator+(RowIterator at, difference_type n) { return at += n; }
    friend RowIterator operator+(difference_type n, RowIterator at) { return at += n; }
    friend RowIterator operator-(RowIterator at, difference_type n) { return at -= n; }
    friend difference_type operator-(const RowIterator& a, const RowIterator& b) {
        return static_cast<difference_type>(a.row_) - static_cast<difference_type>(b.row_);
    }
    friend bool operator==(const RowIterator& a, const RowIterator& b) { return a.row_ == b.row_; }
    friend auto operator<=>(const RowIterator& a, const RowIterator& b) {
        return a.row_ <=> b.row_;
    }

  private:
    Table* table_ = nullptr;
    std::size_t row_ = 0;
};

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages under the whole 2 MB pages that lie inside a block not
// yet written; only advice: no huge pages is no failure.
inline void AdviseHugePages(void* block, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t last = (start + bytes) / kHugePageBytes * kHugePageBytes;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Maps the whole pages inside a block that is about to be written, all in
// one system call: a fault for each 4 KB page as it is first written costs
// more than writing it. Only a request: an older kernel refuses it, and the
// pages are then mapped as they are written.
inline void MapPagesNow(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const std::size_t page = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t last = (start + bytes) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

// Room for `count` elements in `values`. A vector that has to grow gets the
// whole huge pages of its new block advised, and the block's pages mapped,
// before its elements are first written, so that a long recording is not
// faulted in 4 KB at a time. The caller grows the vector as it makes the
// elements: sized all at once, the whole block would be written twice, zeros
// first.
template <class T, class Allocator>
void ReserveOnHugePages(std::vector<T, Allocator>& values, std::size_t count) {
    if (count <= values.capacity()) return;
    values.reserve(count);
    AdviseHugePages(values.data(), count * sizeof(T));
    MapPagesNow(values.data(), count * sizeof(T));
}

// The allocator of a table's values. A block of a huge page or more is
// rounded up to whole huge pages and asked to lie on them: a fresh table of
// a long recording would otherwise be faulted in 4 KB at a time as its rows
// are filled, which costs more than filling them, and more than the zeros
// of a part-used last huge page.
template <class T>
struct FrameAllocator {
    using value_type = T;

    static constexpr std::size_t kHugePage = kHugePageBytes;

    FrameAllocator() = default;
    template <class U>
    FrameAllocator(const FrameAllocator<U>&) {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kHugePage) return std::allocator<T>().allocate(count);
        if (count > std::size_t{PTRDIFF_MAX} / sizeof(T) - kHugePage) throw std::bad_alloc();
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* block = std::aligned_alloc(kHugePage, rounded);
        if (block == nullptr) throw std::bad_alloc();
        AdviseHugePages(block, rounded);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) {
        if (count * sizeof(T) < kHugePage) {
            std::allocator<T>().deallocate(block, count);
        } else {
            std::free(block);
        }
    }
    friend bool operator==(const FrameAllocator&, const FrameAllocator&) { return true; }
};

// Frames of float values (spectra, feature vectors) in one block: the values
// row after row, and where each row ends. The computations make rows of one
// length, so a table is a frames x values array; rows of other lengths, which
// stored files and hand-made tables may hold, are kept as they come.
class FrameTable {
  public:
    using iterator = RowIterator<FrameTable, std::span<float>>;
    using const_iterator = RowIterator<const FrameTable, std::span<const float>>;

    FrameTable() = default;
    FrameTable(std::initializer_list<std::vector<float>> rows) {
        for (const std::vector<float>& row : rows) push_back(row);
    }
    // A copy of rows held one vector each, the form that pattern frames and
    // hand-written tables keep.
    FrameTable(const std::vector<std::vector<float>>& rows) {
        for (const std::vector<float>& row : rows) push_back(row);
    }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    void clear() {
        values_.clear();
        ends_.clear();
    }
    // Room for `rows` rows of `width` values, so that adding them moves nothing.
    void reserve(std::size_t rows, std::size_t width) {
        ends_.reserve(rows);
        values_.reserve(rows * width);
    }
    // Drops rows past `rows`, or adds empty ones up to it.
    void resize(std::size_t rows) {
        if (rows < size()) {
            values_.resize(Begin(rows));
            ends_.resize(rows);
        } else {
            ends_.resize(rows, values_.size());
        }
    }

    std::span<float> operator[](std::size_t row) {
        return {values_.data() + Begin(row), ends_[row] - Begin(row)};
    }
    std::span<const float> operator[](std::size_t row) const {
        return {values_.data() + Begin(row), ends_[row] - Begin(row)};
    }
    std::span<float> at(std::size_t row) { return (*this)[Checked(row)]; }
    std::span<const float> at(std::size_t row) const { return (*this)[Checked(row)]; }
    std::span<float> front() { return (*this)[0]; }
    std::span<const float> front() const { return (*this)[0]; }
    std::span<float> back() { return (*this)[size() - 1]; }
    std::span<const float> back() const { return (*this)[size() - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Adds a row of `width` zeros and returns it, to be filled in place.
    std::span<float> AddRow(std::size_t width) {
        values_.resize(values_.size() + width);
        ends_.push_back(values_.size());
        return back();
    }
    void push_back(std::span<const float> row) {
        values_.insert(values_.end(), row.begin(), row.end());
        ends_.push_back(values_.size());
    }

    // Every value, row after row.
    std::span<float> values() { return values_; }
    std::span<const float> values() const { return values_; }
    // The rows as one vector each, for what keeps its own copy that way.
    std::vector<std::vector<float>> Rows() const {
        std::vector<std::vector<float>> rows;
        rows.reserve(size());
        for (const std::span<const float> row : *this) rows.emplace_back(row.begin(), row.end());
        return rows;
    }

    bool operator==(const FrameTable&) const = default;

  private:
    std::size_t Begin(std::size_t row) const { return row == 0 ? 0 : ends_[row - 1]; }
    std::size_t Checked(std::size_t row) const {
        if (row >= size()) throw std::out_of_range("FrameTable: no such row");
        return row;
    }

    std::vector<float, FrameAllocator<float>> values_;
    std::vector<std::size_t> ends_;  // one past the last value of each row
};

// Complex spectra as two tables in step: row f of each is frame f's real
// and imaginary parts.
struct ComplexFrames {
    // One frame, read through.
    struct Frame {
        std::span<const float> real;
        std::span<const float> imaginary;
    };
    using const_iterator = RowIterator<const ComplexFrames, Frame>;

    ComplexFrames() = default;
    // Frames from their real and imaginary parts.
    ComplexFrames(std::initializer_list<std::pair<std::vector<float>, std::vector<float>>> frames) {
        for (const auto& [re, im] : frames) {
            real.push_back(re);
            imaginary.push_back(im);
        }
    }

    std::size_t size() const { return real.size(); }
    bool empty() const { return real.empty(); }
    void clear() {
        real.clear();
        imaginary.clear();
    }
    void reserve(std::size_t frames, std::size_t bins) {
        real.reserve(frames, bins);
        imaginary.reserve(frames, bins);
    }
    void resize(std::size_t frames) {
        real.resize(frames);
        imaginary.resize(frames);
    }
    Frame operator[](std::size_t frame) const { return {real[frame], imaginary[frame]}; }
    Frame at(std::size_t frame) const { return {real.at(frame), imaginary.at(frame)}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Adds a frame of `bins` zero values in each part and returns the parts,
    // to be filled in place.
    std::pair<std::span<float>, std::span<float>> AddFrame(std::size_t bins) {
        return {real.AddRow(bins), imaginary.AddRow(bins)};
    }

    bool operator==(const ComplexFrames&) const = default;

    FrameTable real;
    FrameTable imaginary;
};
