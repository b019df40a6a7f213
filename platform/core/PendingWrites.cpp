#include "platform/core/PendingWrites.h"

#include <algorithm>
#include <cstring>

namespace kiv {

void TPendingWrites::Write(uint64_t off, const char* p, size_t n) {
    if (off > size_) {
        // The gap a write past the end leaves reads as zeros, as in a file.
        const std::string zeros(size_t(off - size_), '\0');
        const uint64_t at = size_;
        size_ = off;
        Write(at, zeros.data(), zeros.size());
    }
    if (n == 0) return;
    const uint64_t end = off + n;
    // The common case: a rewrite inside one extent.
    auto it = extents_.upper_bound(off);
    if (it != extents_.begin()) {
        auto prev = std::prev(it);
        if (prev->first + prev->second.size() >= end) {
            std::memcpy(prev->second.data() + (off - prev->first), p, n);
            return;
        }
        if (prev->first + prev->second.size() >= off) it = prev;  // overlaps or touches
    }
    // Merge every extent that overlaps or touches [off, end).
    uint64_t start = off;
    std::string bytes;
    if (it != extents_.end() && it->first < off) {
        start = it->first;
        bytes = std::move(it->second);
        bytes.resize(size_t(off - start));
        it = extents_.erase(it);
    }
    bytes.append(p, n);
    while (it != extents_.end() && it->first <= end) {
        const uint64_t e = it->first + it->second.size();
        if (e > end) bytes.append(it->second, size_t(end - it->first), std::string::npos);
        it = extents_.erase(it);
    }
    extents_.emplace(start, std::move(bytes));
    size_ = std::max(size_, end);
}

void TPendingWrites::Truncate(uint64_t size) {
    if (size > size_) {
        Write(size, nullptr, 0);  // fills the gap with zeros
        return;
    }
    for (auto it = extents_.lower_bound(size); it != extents_.end();) it = extents_.erase(it);
    if (!extents_.empty()) {
        auto last = std::prev(extents_.end());
        if (last->first + last->second.size() > size)
            last->second.resize(size_t(size - last->first));
    }
    size_ = size;
    kept_ = std::min(kept_, size);
}

size_t TPendingWrites::Read(uint64_t off, char* buf, size_t n, const TFileReader& fromFile) const {
    if (off >= size_) return 0;
    n = size_t(std::min<uint64_t>(n, size_ - off));
    uint64_t pos = off;
    const uint64_t end = off + n;
    auto it = extents_.upper_bound(pos);
    if (it != extents_.begin()) --it;
    while (pos < end) {
        while (it != extents_.end() && it->first + it->second.size() <= pos) ++it;
        const uint64_t next = it == extents_.end() ? end : std::min(end, it->first);
        if (pos < next) {
            // Not written: the file's bytes below kept_ (zeros above cannot occur).
            const uint64_t fileEnd = std::min(next, kept_);
            size_t got = 0;
            if (pos < fileEnd) got = fromFile(pos, buf + (pos - off), size_t(fileEnd - pos));
            std::memset(buf + (pos - off) + got, 0, size_t(next - pos) - got);
            pos = next;
            continue;
        }
        const size_t k = size_t(std::min(end, it->first + it->second.size()) - pos);
        std::memcpy(buf + (pos - off), it->second.data() + (pos - it->first), k);
        pos += k;
    }
    return n;
}

std::vector<std::pair<uint64_t, uint64_t>> TPendingWrites::ChangedRanges() const {
    std::vector<std::pair<uint64_t, uint64_t>> out;
    const uint64_t keep = std::min(kept_, base_);
    for (const auto& [at, bytes] : extents_) {
        if (at >= keep) break;
        out.emplace_back(at, std::min<uint64_t>(bytes.size(), keep - at));
    }
    if (keep < base_) out.emplace_back(keep, base_ - keep);
    return out;
}

std::vector<TPendingWrites::TPiece> TPendingWrites::ApplyOrder() const {
    std::vector<TPiece> grow, inside;
    for (const auto& [at, bytes] : extents_) {
        const uint64_t end = at + bytes.size();
        if (at < base_) inside.push_back({at, bytes.data(), size_t(std::min(end, base_) - at)});
        if (end > base_) {
            const uint64_t from = std::max(at, base_);
            grow.push_back({from, bytes.data() + (from - at), size_t(end - from)});
        }
    }
    grow.insert(grow.end(), inside.begin(), inside.end());
    return grow;
}

}  // namespace kiv
