/*
 * Wraps a global memory block in an OLE stream. Open first frees any earlier pair, then either
 * copies the bytes into a fixed block it keeps or makes an empty movable block that the stream
 * owns. Free releases the stream and frees the block only when the stream does not own it. GetData
 * copies the block's bytes out.
 */
#include "skin/HGlobalStream.h"

#include <cstring>

void HGlobalStream::Free() {
    if (pStream) {
        pStream->Release();
        pStream = nullptr;
    }
    // A stream that owns the block has already freed it on Release.
    if (hGlobal && !streamOwnsBlock) GlobalFree(hGlobal);
    hGlobal = nullptr;
    streamOwnsBlock = false;
}

IStream* HGlobalStream::Open(const ByteBuffer& data, bool fromData) {
    Free();
    if (fromData) {
        hGlobal = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(data.size()));
        if (!hGlobal) return nullptr;
        if (void* block = GlobalLock(hGlobal)) {
            std::memcpy(block, data.data(), static_cast<size_t>(data.size()));
            GlobalUnlock(hGlobal);
        }
        streamOwnsBlock = false;
    } else {
        hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!hGlobal) return nullptr;
        streamOwnsBlock = true;
    }
    if (CreateStreamOnHGlobal(hGlobal, streamOwnsBlock ? TRUE : FALSE, &pStream) != S_OK) {
        // The flag is cleared first so that Free frees the block itself, including a movable one
        // the failed stream never took.
        pStream = nullptr;
        streamOwnsBlock = false;
        Free();
    }
    return pStream;
}

SIZE_T HGlobalStream::GetSize() const { return hGlobal ? GlobalSize(hGlobal) : 0; }

ByteBuffer HGlobalStream::GetData() const {
    const SIZE_T size = GetSize();
    // A missing or zero-size block gives an empty buffer without locking.
    if (size == 0) return {};
    ByteBuffer data;
    if (const void* block = GlobalLock(hGlobal)) {
        data = ByteBuffer(block, static_cast<int64_t>(size));
        GlobalUnlock(hGlobal);
    }
    return data;
}
