// SPDX-License-Identifier: GPL-3.0-or-later
// Values, and the small arrays of the lists that hold them, are carved in
// order from 64 KB chunks, and a chunk is reused as a whole once all its
// blocks are freed. Reading a document after freeing one (a reload) then
// fills warm memory in order, where a free list, the heap's included, would
// hand out the old tree's blocks scattered over memory, one cache miss each.
// The price is that a block freed early, such as the array a growing list
// left behind, waits for the rest of its chunk: at most 256 bytes a growth.
#include "kvcore/json/jsonvalues.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KV_JSON_HEAP_VALUES
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_JSON_HEAP_VALUES
#endif
#endif

namespace {

class TValueChunk
{
public:
    static constexpr std::size_t Size = 64 * 1024;
    static constexpr std::size_t Granule = 16;
    static constexpr std::size_t HeaderSize = 64;
    // More blocks than a chunk can hand out.
    static constexpr std::size_t MaxBlocks = Size / Granule;

    static TValueChunk *Of(void *block)
    {
        return reinterpret_cast<TValueChunk *>(reinterpret_cast<std::uintptr_t>(block) & ~(Size - 1));
    }

    // The allocating thread charges the count with every block that it may
    // still hand out: taking a block then needs no atomic operation, and no
    // free can bring the count to zero while the chunk is in use.
    void Own()
    {
        m_live.store(MaxBlocks, std::memory_order_relaxed);
        m_taken = 0;
        m_next = reinterpret_cast<char *>(this) + HeaderSize;
    }

    void *Take(std::size_t size)
    {
        if (m_next + size > reinterpret_cast<char *>(this) + Size) {
            if (m_live.load(std::memory_order_acquire) != MaxBlocks - m_taken)
                return nullptr;
            Own(); // every block was freed meanwhile: start over
        }
        void *block = m_next;
        m_next += size;
        ++m_taken;
        return block;
    }

    // True when that was the last reference: the chunk is free for reuse.
    bool Release(std::size_t count = 1) { return m_live.fetch_sub(count, std::memory_order_acq_rel) == count; }
    bool Disown() { return Release(MaxBlocks - m_taken); }

    TValueChunk *nextFree = nullptr;

private:
    std::atomic<std::size_t> m_live{0};
    char *m_next = nullptr;
    std::size_t m_taken = 0;
};

// Chunks go back here, never to the heap: a process that held a large
// document keeps its memory for the next one.
class TValueChunkStore
{
public:
    TValueChunk *Get()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (TValueChunk *chunk = m_free) {
                m_free = chunk->nextFree;
                return chunk;
            }
        }
        return new (::operator new(TValueChunk::Size, std::align_val_t(TValueChunk::Size))) TValueChunk;
    }

    void Put(TValueChunk *chunk)
    {
        const std::lock_guard lock(m_mutex);
        chunk->nextFree = m_free;
        m_free = chunk;
    }

private:
    std::mutex m_mutex;
    TValueChunk *m_free = nullptr;
};

TValueChunkStore &ChunkStore()
{
    static TValueChunkStore *store = new TValueChunkStore; // outlives every thread's values
    return *store;
}

// Each thread takes from a chunk of its own; values may be freed anywhere.
class TValueAllocator
{
public:
    static constexpr std::size_t Largest = 256;

    ~TValueAllocator() { Retire(); }

    void *Take(std::size_t size)
    {
        size = (size + TValueChunk::Granule - 1) & ~(TValueChunk::Granule - 1);
        if (m_current) {
            if (void *block = m_current->Take(size))
                return block;
            Retire();
        }
        m_current = ChunkStore().Get();
        m_current->Own();
        return m_current->Take(size);
    }

private:
    void Retire()
    {
        if (m_current && m_current->Disown())
            ChunkStore().Put(m_current);
        m_current = nullptr;
    }

    TValueChunk *m_current = nullptr;
};

thread_local TValueAllocator valueAllocator;

} // namespace

#ifdef KV_JSON_HEAP_VALUES
// Under the address sanitizer every value has its own heap block, so that
// it still sees a use after free.
void *TakeValueBlock(std::size_t size)
{
    return ::operator new(size);
}

void ReleaseValueBlock(void *block, std::size_t)
{
    ::operator delete(block);
}
#else
void *TakeValueBlock(std::size_t size)
{
    if (size > TValueAllocator::Largest)
        return ::operator new(size);
    return valueAllocator.Take(size);
}

void ReleaseValueBlock(void *block, std::size_t size)
{
    if (size > TValueAllocator::Largest) {
        ::operator delete(block);
        return;
    }
    if (TValueChunk::Of(block)->Release())
        ChunkStore().Put(TValueChunk::Of(block));
}
#endif

void *TJSONStreamClass::operator new(std::size_t size)
{
    return TakeValueBlock(size);
}

void TJSONStreamClass::operator delete(void *block, std::size_t size)
{
    ReleaseValueBlock(block, size);
}
