#pragma once
// The writes of a transaction held in memory over a file: reads see them, the file does not
// change until the transaction commits them (platform/core/Transaction.h).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kiv {

class TPendingWrites {
public:
    explicit TPendingWrites(uint64_t fileSize)
        : base_(fileSize), size_(fileSize), kept_(fileSize) {}

    // The file's size when the writes began, and as they leave it.
    uint64_t BaseSize() const { return base_; }
    uint64_t Size() const { return size_; }
    bool Changed() const { return !extents_.empty() || size_ != base_; }

    void Write(uint64_t off, const char* p, size_t n);
    void Truncate(uint64_t size);
    // Reads [off, off + n) as the writes leave it; fromFile reads the file underneath.
    using TFileReader = std::function<size_t(uint64_t off, char* buf, size_t n)>;
    size_t Read(uint64_t off, char* buf, size_t n, const TFileReader& fromFile) const;

    // The ranges of the file as it is that the writes change (what a journal must keep).
    std::vector<std::pair<uint64_t, uint64_t>> ChangedRanges() const;
    // The writes in the order that allocates before it overwrites: what lies beyond the
    // file's old end first, then what lies inside it. The file is then cut to Size() when it
    // shrank.
    struct TPiece {
        uint64_t Off;
        const char* Bytes;
        size_t Size;
    };
    std::vector<TPiece> ApplyOrder() const;

private:
    uint64_t base_, size_;
    // Bytes below kept_ that no extent covers are the file's own; every byte from kept_ to
    // size_ is in an extent.
    uint64_t kept_;
    std::map<uint64_t, std::string> extents_;  // start -> bytes, disjoint, not touching
};

}  // namespace kiv
