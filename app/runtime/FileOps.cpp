// Placeholder: the real operations are being written.
#include "app/runtime/FileOps.h"
ByteBuffer ReadFileBytes(const ByteText&) { return {}; }
bool WriteFileBytes(const ByteText&, const ByteBuffer&) { return false; }
int32_t OpenFileNumber(const ByteText&) { return 0; }
ByteText ReadTextFromFile(int32_t) { return {}; }
void CloseFileNumber(int32_t) {}
