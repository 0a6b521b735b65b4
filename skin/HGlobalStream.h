#pragma once
// A global memory block with an OLE stream over it, so that GDI+ can decode images from bytes.
//
// Opened from data, the block is a fixed copy of the data and stays ours; opened empty, the block grows
// as the stream is written and belongs to the stream, which frees it when released.

#include "runtime/ByteBuffer.h"

#include <string>

#include <windows.h>
#include <objidl.h>

class HGlobalStream {
public:
    HGlobalStream() = default;
    ~HGlobalStream() { Free(); }
    HGlobalStream(const HGlobalStream&) = delete;
    HGlobalStream& operator=(const HGlobalStream&) = delete;

    // Releases the stream and the block.
    void Free();
    // A new stream over a copy of data (fromData) or over an empty growable block; null on failure.
    IStream* Open(const ByteBuffer& data, bool fromData);
    IStream* GetStream() const { return pStream; }
    SIZE_T GetSize() const;
    // A copy of the block's bytes.
    ByteBuffer GetData() const;

private:
    HGLOBAL hGlobal = nullptr;
    IStream* pStream = nullptr;
    bool streamOwnsBlock = false;
};
