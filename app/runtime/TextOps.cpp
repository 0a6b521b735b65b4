// Placeholder: the real operations are being written.
#include "app/runtime/TextOps.h"
// The length counts bytes, not characters, so each GBK double-byte character counts as two.
int64_t TextLength(const ByteText& t) { return t.size(); }
ByteText TextLeft(const ByteText&, int64_t) { return {}; }
ByteText TextRight(const ByteText&, int64_t) { return {}; }
ByteText TextMid(const ByteText&, int64_t, int64_t) { return {}; }
int64_t FindTextReverse(const ByteText&, const ByteText&) { return -1; }
ByteText ReplaceSubtext(const ByteText& t, const ByteText&, const ByteText&) { return t; }
ByteText RemoveAllSpaces(const ByteText& t) { return t; }
double ToNumber(const ByteText&) { return 0; }
int32_t FloorToInt(double) { return 0; }
int32_t TruncToInt(double) { return 0; }
ByteText ToText(int64_t) { return {}; }
ByteText ToText(const ByteBuffer&) { return {}; }
ByteBuffer ToBytes(const ByteText&) { return {}; }
