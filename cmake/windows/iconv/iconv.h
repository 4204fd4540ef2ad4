/* The part of iconv the Windows build of the PDF reader's C++ wrapper uses: conversion between
 * UTF-8 and UTF-16 (little-endian, or big-endian when named so). Other encodings are refused at
 * iconv_open with EINVAL. Built by scripts/windows-libs; Windows has no iconv of its own. */
#ifndef ORVANE_WINDOWS_ICONV_H
#define ORVANE_WINDOWS_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

iconv_t iconv_open(const char *to_code, const char *from_code);
size_t iconv(iconv_t cd, char **in, size_t *in_left, char **out, size_t *out_left);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
