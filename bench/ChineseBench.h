#pragma once
// 简繁 for the benchmark: a UTF-8 text converted into another file a few whole lines at a time, as the
// text tools stream a file through the converter.

// Converts the UTF-8 text at path into out with the conversion config names (s2t, t2s, s2twp, s2hk,
// tw2sp or hk2s, as Debian's opencc names them); 0 when done, 1 when a file fails, 2 for an unknown
// config.
int ConvertChineseFile(const char* path, const char* out, const char* config);
