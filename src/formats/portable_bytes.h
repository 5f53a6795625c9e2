// Numbers as bytes that read back the same on every platform: fixed-width
// integers little-endian, doubles by their bits, counts as variable-length
// integers (seven bits a byte, low bits first) so that the small counts of a
// histogram take a byte or two.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orrery::bytes {

class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The double's bits as they are (memcpy rather than std::bit_cast, which
    // the browser build's C++ library lacks).
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    // Signed values zigzagged so that small negatives stay short too.
    void svarint(std::int64_t v) {
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void raw(std::string_view b) { out_.append(b); }
    // Items whose keys (item.first) rise strictly, as a map or a sorted list
    // holds them: their number, then each key and what values(item) writes
    // after it. The first key is written whole, zigzagged, each next as its
    // step from the one before, so a run of neighbouring keys costs a byte a
    // key.
    template <class Items, class Values>
    void rising_keys(const Items& items, Values&& values) {
        varint(items.size());
        bool first = true;
        std::int64_t previous = 0;
        for (const auto& item : items) {
            const auto key = static_cast<std::int64_t>(item.first);
            if (first)
                svarint(key);
            else
                varint(static_cast<std::uint64_t>(key - previous));
            values(item);
            first = false;
            previous = key;
        }
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads what a Writer wrote; every read past the end, and every value out of
// the range its reader asks for, throws std::runtime_error naming `what`.
class Reader {
public:
    Reader(std::string_view in, const char* what) : in_(in), what_(what) {}

    std::uint8_t u8() {
        if (in_.empty()) fail("cut short");
        const auto v = static_cast<std::uint8_t>(in_.front());
        in_.remove_prefix(1);
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(u8()) << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(u8()) << (8 * i);
        return v;
    }
    double f64() {
        const std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("holds an overlong number");
    }
    std::int64_t svarint() {
        const std::uint64_t z = varint();
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    // A variable-length integer that must lie in [lo, hi].
    std::int64_t svarint_in(std::int64_t lo, std::int64_t hi) {
        const std::int64_t v = svarint();
        if (v < lo || v > hi) fail("holds a value out of range");
        return v;
    }
    std::uint64_t varint_at_most(std::uint64_t hi) {
        const std::uint64_t v = varint();
        if (v > hi) fail("holds a value out of range");
        return v;
    }
    std::string_view raw(std::size_t n) {
        if (in_.size() < n) fail("cut short");
        std::string_view v = in_.substr(0, n);
        in_.remove_prefix(n);
        return v;
    }
    // What Writer::rising_keys wrote: at most `most` keys, each in [lo, hi],
    // and each(key) reads what follows its key. A key that does not rise past
    // the one before fails with `not_rising`, the caller's words for it ("holds
    // a star band twice"): bytes that say otherwise are not what a map wrote.
    template <class Each>
    void rising_keys(std::uint64_t most, std::int64_t lo, std::int64_t hi, const char* not_rising, Each&& each) {
        const std::uint64_t n = varint_at_most(most);
        std::int64_t key = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            if (i == 0) {
                key = svarint_in(lo, hi);
            } else {
                const std::uint64_t step = varint_at_most(static_cast<std::uint64_t>(hi - key));
                if (step == 0) fail(not_rising);
                key += static_cast<std::int64_t>(step);
            }
            each(key);
        }
    }
    bool done() const { return in_.empty(); }
    std::size_t left() const { return in_.size(); }
    void expect_end() {
        if (!in_.empty()) fail("has bytes after its end");
    }
    [[noreturn]] void fail(const char* why) const { throw std::runtime_error(std::string(what_) + " " + why); }

private:
    std::string_view in_;
    const char* what_;
};

}  // namespace orrery::bytes
