/* UTF-8 <-> UTF-16 for iconv.h. Stateless: a conversion descriptor only names the direction. */
#include "iconv.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

/* ENC_NONE marks a name that encoding_of does not recognise; iconv_open refuses it. */
enum encoding { ENC_NONE, ENC_UTF8, ENC_UTF16LE, ENC_UTF16BE };

/* Only the two directions are kept; there is no shift or partial-character state, so every iconv
   call starts fresh. */
struct converter {
  enum encoding from, to;
};

/* Walks both strings in step, skipping separators on each side first, so "utf_16le" matches
   "UTF-16LE": after u, t, f the underscore and the dash are skipped and 1, 6, l, e compare equal. */
static int same_name(const char *a, const char *b) {
  /* Names compare case-insensitively, ignoring '-' and '_' ("utf8", "UTF_16LE"). */
  for (;;) {
    while (*a == '-' || *a == '_') ++a;
    while (*b == '-' || *b == '_') ++b;
    if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return 0;
    /* The two characters already compared equal, so a terminator here means both strings ended
       together. */
    if (*a == '\0') return 1;
    ++a;
    ++b;
  }
}

static enum encoding encoding_of(const char *name) {
  if (same_name(name, "UTF-8")) return ENC_UTF8;
  /* Plain UTF-16 is read and written little-endian, without a byte-order mark. */
  if (same_name(name, "UTF-16LE") || same_name(name, "UTF-16")) return ENC_UTF16LE;
  if (same_name(name, "UTF-16BE")) return ENC_UTF16BE;
  return ENC_NONE;
}

iconv_t iconv_open(const char *to_code, const char *from_code) {
  enum encoding to = encoding_of(to_code), from = encoding_of(from_code);
  /* Exactly one side must be UTF-8: UTF-8 to UTF-8 and UTF-16LE to UTF-16BE are both refused with
     EINVAL. */
  if (to == ENC_NONE || from == ENC_NONE || (to == ENC_UTF8) == (from == ENC_UTF8)) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  struct converter *c = malloc(sizeof *c);
  if (!c) {
    errno = ENOMEM;
    return (iconv_t)-1;
  }
  c->from = from;
  c->to = to;
  return c;
}

int iconv_close(iconv_t cd) {
  free(cd);
  return 0;
}

static unsigned unit_at(const unsigned char *p, enum encoding e) {
  /* Combines two bytes into one 16-bit unit in the descriptor's byte order; callers check first
     that two bytes remain. */
  return e == ENC_UTF16LE ? (unsigned)(p[0] | p[1] << 8) : (unsigned)(p[0] << 8 | p[1]);
}

static void put_unit(unsigned char *p, unsigned u, enum encoding e) {
  p[e == ENC_UTF16LE ? 0 : 1] = (unsigned char)(u & 0xFF);
  p[e == ENC_UTF16LE ? 1 : 0] = (unsigned char)(u >> 8);
}

/* Reads one code point. Returns the bytes used, 0 when the input ends inside a sequence,
 * -1 for an invalid sequence. */
static int read_utf8(const unsigned char *p, size_t left, uint32_t *cp) {
  unsigned char b = p[0];
  int len;
  uint32_t min;
  /* Lead bytes C0, C1 and F5 to FF are refused outright, since what they start is overlong or
     above U+10FFFF. */
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, min = 0x80, *cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, min = 0x800, *cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, min = 0x10000, *cp = b & 0x07;
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    /* A sequence cut off by the end of input returns 0, which iconv reports as EINVAL rather than
       EILSEQ. */
    if ((size_t)i >= left) return 0;
    if ((p[i] & 0xC0) != 0x80) return -1;
    *cp = *cp << 6 | (p[i] & 0x3F);
  }
  /* min rejects overlong forms the lead range lets through, e.g. E0 80 80 decodes to 0, below
     0x800; encoded surrogates are refused too. */
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return -1;
  return len;
}

static int read_utf16(const unsigned char *p, size_t left, enum encoding e, uint32_t *cp) {
  if (left < 2) return 0;
  unsigned u = unit_at(p, e);
  if (u < 0xD800 || u > 0xDFFF) {
    *cp = u;
    return 2;
  }
  /* A low surrogate with no high one before it is invalid; a high surrogate in the last two bytes
     is incomplete input (0). */
  if (u > 0xDBFF) return -1;
  if (left < 4) return 0;
  unsigned low = unit_at(p + 2, e);
  if (low < 0xDC00 || low > 0xDFFF) return -1;
  *cp = 0x10000 + ((uint32_t)(u - 0xD800) << 10) + (low - 0xDC00);
  return 4;
}

/* Writes one code point. Returns the bytes written, 0 when they don't fit. */
static int write_utf8(unsigned char *p, size_t left, uint32_t cp) {
  int len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  if ((size_t)len > left) return 0;
  static const unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  /* Fills continuation bytes from the end, six bits each, leaving the top bits for the lead:
     U+00E9 gives p[1] = 0x80 | 0x29 = 0xA9, then cp = 3 and p[0] = 0xC0 | 3 = 0xC3. */
  for (int i = len - 1; i > 0; --i) {
    p[i] = (unsigned char)(0x80 | (cp & 0x3F));
    cp >>= 6;
  }
  p[0] = (unsigned char)(len == 1 ? cp : lead[len] | cp);
  return len;
}

static int write_utf16(unsigned char *p, size_t left, enum encoding e, uint32_t cp) {
  if (cp < 0x10000) {
    if (left < 2) return 0;
    put_unit(p, cp, e);
    return 2;
  }
  if (left < 4) return 0;
  /* The inverse split: 0x1F600 becomes 0xF600, whose top ten bits 0x3D give D83D and whose low ten
     bits 0x200 give DE00. */
  cp -= 0x10000;
  put_unit(p, 0xD800 + (cp >> 10), e);
  put_unit(p + 2, 0xDC00 + (cp & 0x3FF), e);
  return 4;
}

/* Converts whole characters only. On failure the pointers stay at the start of the character that
   failed, with everything before it converted, so after E2BIG a caller can pass more output space
   and continue. Returns 0 on success, as no conversion here is irreversible. */
size_t iconv(iconv_t cd, char **in, size_t *in_left, char **out, size_t *out_left) {
  const struct converter *c = cd;
  if (!c || c == (iconv_t)-1) {
    errno = EBADF;
    return (size_t)-1;
  }
  /* No shift state: a reset request (no input) has nothing to do. */
  if (!in || !*in) return 0;
  while (*in_left > 0) {
    const unsigned char *src = (const unsigned char *)*in;
    uint32_t cp;
    int used = c->from == ENC_UTF8 ? read_utf8(src, *in_left, &cp) : read_utf16(src, *in_left, c->from, &cp);
    if (used <= 0) {
      errno = used == 0 ? EINVAL : EILSEQ;
      return (size_t)-1;
    }
    unsigned char *dst = (unsigned char *)*out;
    int made = c->to == ENC_UTF8 ? write_utf8(dst, *out_left, cp) : write_utf16(dst, *out_left, c->to, cp);
    /* Nothing is advanced when the output lacks room, so the same character is tried again on the
       next call. */
    if (made == 0) {
      errno = E2BIG;
      return (size_t)-1;
    }
    *in += used;
    *in_left -= (size_t)used;
    *out += made;
    *out_left -= (size_t)made;
  }
  return 0;
}
