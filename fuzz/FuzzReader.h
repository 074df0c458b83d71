/*
 * An in-memory IReadFile over the fuzzer's input, so decoders that expect a file can be fed raw
 * bytes. Read copies from a position and advances it, Seek moves the position within 0..size, and
 * the EOF flag records only whether the last read came up short.
 */
#pragma once
// The fuzz input as a file of the file layer: a reader over bytes the fuzzer owns.
#include <algorithm>
#include <cstring>

#include "engine/files/IReadFile.h"

class cFuzzReader : public Velmora::File::IReadFile {
public:
    cFuzzReader(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<int64_t>(size)) {}
    uint32_t Read(void* buffer, uint32_t bytes) override {
        // The position never passes m_size, so the remainder is never negative. For example, with
        // size 10 at position 8, asking for 5 bytes returns 2.
        const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(bytes, m_size - m_position));
        if (n) std::memcpy(buffer, m_data + m_position, n);
        m_position += n;
        m_eof = n < bytes;
        return n;
    }
    bool Seek(int64_t offset, int32_t origin) override {
        m_eof = false;
        const int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : m_size;
        // Keeping offset within ±size means base + offset cannot overflow, since base itself lies
        // within 0..size.
        if (origin < 0 || origin > 2 || offset > m_size || offset < -m_size) return false;
        const int64_t target = base + offset;
        if (target < 0 || target > m_size) return false;
        m_position = target;
        return true;
    }
    int64_t GetSize() override { return m_size; }
    bool IsOpen() override { return true; }
    int64_t Tell() override { return m_position; }
    const char16_t* GetName() override { return u"fuzz"; }
    bool IsEof() override { return m_eof; }

private:
    const uint8_t* m_data;
    int64_t m_size;
    int64_t m_position = 0;
    bool m_eof = false;
};
