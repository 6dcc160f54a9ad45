#include "engine/render/canvas_pixels.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace engine::canvas_pixels {
namespace {

// v / 255 truncated, for v = x·y with x, y ≤ 255: exact over that whole range.
constexpr uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// One pixel, two channels at a time in 16-bit lanes (red and blue, then green).
inline uint32_t blendPixel(uint32_t d, uint32_t inva, uint32_t add) {
  uint32_t rb = (d & 0x00ff00ffu) * inva;
  uint32_t g = ((d >> 8) & 0xffu) * inva;
  rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  g = div255(g);
  return (rb | (g << 8)) + add;  // no channel carries: c·(255 − a)/255 + C·a/255 ≤ 255
}

inline uint32_t overPixel(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t rb = d & 0x00ff00ffu;
  rb = (rb + (((s & 0x00ff00ffu) - rb) * a >> 8)) & 0x00ff00ffu;
  uint32_t g = d & 0x0000ff00u;
  g = (g + (((s & 0x0000ff00u) - g) * a >> 8)) & 0x0000ff00u;
  return rb | g | 0xff000000u;
}

inline uint32_t modulatedPixel(uint32_t s, uint32_t d, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
  uint32_t r = div255(((s >> 16) & 0xffu) * mr), g = div255(((s >> 8) & 0xffu) * mg), b = div255((s & 0xffu) * mb);
  const uint32_t a = div255((s >> 24) * ma);
  r = div255(r * a), g = div255(g * a), b = div255(b * a);
  const uint32_t ia = 255 - a;
  r += div255(ia * ((d >> 16) & 0xffu));
  g += div255(ia * ((d >> 8) & 0xffu));
  b += div255(ia * (d & 0xffu));
  return (r << 16) | (g << 8) | b;
}

// One pixel of stretchOver: ta, tr, tg, tb the tint (tr == tg == tb == 255: none).
inline uint32_t stretchPixel(uint32_t s, uint32_t d, uint32_t ta, uint32_t tr, uint32_t tg, uint32_t tb, bool tinted,
                             bool opaque) {
  const uint32_t a = opaque ? ta : div255((s >> 24) * ta);
  if (a == 0) return d;
  uint32_t r = (s >> 16) & 0xffu, g = (s >> 8) & 0xffu, b = s & 0xffu;
  if (tinted) r = div255(r * tr), g = div255(g * tg), b = div255(b * tb);
  const uint32_t ia = 255 - a;
  r = div255(r * a + ((d >> 16) & 0xffu) * ia);
  g = div255(g * a + ((d >> 8) & 0xffu) * ia);
  b = div255(b * a + (d & 0xffu) * ia);
  return (d & 0xff000000u) | (r << 16) | (g << 8) | b;  // the unused top byte stays as it was
}

#if defined(__x86_64__) || defined(__i386__)
// The same loops eight pixels at a time, where the processor has them (picked once, at run time).
bool wideLoops = [] {
  __builtin_cpu_init();  // run before the check, as this may be before the program's own set-up
  return __builtin_cpu_supports("avx2") != 0;
}();
const bool kWideAvailable = wideLoops;

// kTint: the picture is a white text whose pixels take the colour rgb (their alpha kept).
template <bool kTint>
__attribute__((target("avx2"))) int drawOverWide(uint32_t* row, const uint32_t* picture, int count, uint32_t rgb) {
  const __m256i alpha = _mm256_set1_epi32(int(0xff000000u)), zero = _mm256_setzero_si256();
  const __m256i rbMask = _mm256_set1_epi32(0x00ff00ff), gMask = _mm256_set1_epi32(0x0000ff00);
  const __m256i colour = _mm256_set1_epi32(int(rgb));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture + i));
    if constexpr (kTint) s = _mm256_or_si256(_mm256_and_si256(s, alpha), colour);
    const __m256i a = _mm256_and_si256(s, alpha);
    const __m256i opaque = _mm256_cmpeq_epi32(a, alpha);
    if (_mm256_movemask_epi8(opaque) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), s);
      continue;
    }
    const __m256i clear = _mm256_cmpeq_epi32(a, zero);
    if (_mm256_movemask_epi8(clear) == -1) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    const __m256i av = _mm256_srli_epi32(s, 24);
    const __m256i drb = _mm256_and_si256(d, rbMask), dg = _mm256_and_si256(d, gMask);
    const __m256i rb = _mm256_and_si256(
        _mm256_add_epi32(drb, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, rbMask), drb), av), 8)),
        rbMask);
    const __m256i g = _mm256_and_si256(
        _mm256_add_epi32(dg, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, gMask), dg), av), 8)),
        gMask);
    const __m256i blended = _mm256_or_si256(_mm256_or_si256(rb, g), alpha);
    const __m256i out = _mm256_blendv_epi8(_mm256_blendv_epi8(blended, s, opaque), d, clear);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), out);
  }
  return i;
}

__attribute__((target("avx2"))) int copyRowWide(uint32_t* row, const uint32_t* picture, int count) {
  const __m256i rgb = _mm256_set1_epi32(0x00ffffff);
  int i = 0;
  for (; i + 8 <= count; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture + i)), rgb));
  return i;
}

__attribute__((target("avx2"))) int blendRowWide(uint32_t* row, const uint32_t* from, int count, uint32_t inva, uint32_t add) {
  const __m256i mul = _mm256_set1_epi16(short(inva)), one = _mm256_set1_epi16(1), k257 = _mm256_set1_epi16(257);
  const __m256i zero = _mm256_setzero_si256(), addv = _mm256_set1_epi32(int(add)), keep = _mm256_set1_epi32(0x00ffffff);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(row + i);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), mul);
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), mul);
    lo = _mm256_mulhi_epu16(_mm256_add_epi16(lo, one), k257);
    hi = _mm256_mulhi_epu16(_mm256_add_epi16(hi, one), k257);
    _mm256_storeu_si256(p, _mm256_and_si256(_mm256_add_epi8(_mm256_packus_epi16(lo, hi), addv), keep));
  }
  return i;
}

// v / 255 truncated in each 16-bit lane, for v up to 255 · 255, as ((v + 1) · 257) >> 16.
__attribute__((target("avx2"))) inline __m256i div255Wide(__m256i v) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(1)), _mm256_set1_epi16(257));
}

// Four pixels of drawModulated in 16-bit lanes (s and d unpacked from bytes).
__attribute__((target("avx2"))) inline __m256i modulatedHalf(__m256i s, __m256i d, __m256i mod16, __m256i k255) {
  s = div255Wide(_mm256_mullo_epi16(s, mod16));  // colour and alpha modulated
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  s = div255Wide(_mm256_mullo_epi16(s, a));  // premultiplied
  return _mm256_add_epi16(s, div255Wide(_mm256_mullo_epi16(_mm256_sub_epi16(k255, a), d)));
}

__attribute__((target("avx2"))) int drawModulatedWide(uint32_t* row, const uint32_t* picture, int count, Color mod) {
  const __m256i zero = _mm256_setzero_si256(), k255 = _mm256_set1_epi16(255), keep = _mm256_set1_epi32(0x00ffffff);
  // The mod's factors in the 16-bit lanes of one pixel's unpacked bytes (blue, green, red, alpha).
  const __m256i mod16 = _mm256_set1_epi64x(int64_t(uint64_t(mod.b) | (uint64_t(mod.g) << 16) | (uint64_t(mod.r) << 32) |
                                                   (uint64_t(mod.a) << 48)));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(row + i);
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture + i));
    const __m256i d = _mm256_loadu_si256(p);
    const __m256i lo = modulatedHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), mod16, k255);
    const __m256i hi = modulatedHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), mod16, k255);
    _mm256_storeu_si256(p, _mm256_and_si256(_mm256_packus_epi16(lo, hi), keep));
  }
  return i;
}

__attribute__((target("avx2"))) int stretchOverWide(uint32_t* row, int count, const uint32_t* picture,
                                                    const int32_t* xs, Color tint, bool opaque) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ta = _mm256_set1_epi32(tint.a), ones = _mm256_set1_epi32(0x01010101), top = _mm256_set1_epi32(int(0xff000000u));
  const __m256i all = _mm256_set1_epi32(-1), full = _mm256_set1_epi32(255);
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
  // The tint's channels in the 16-bit lanes of one pixel's unpacked bytes (blue, green, red, 255).
  const __m256i tint16 = _mm256_set1_epi64x(int64_t(uint64_t(tint.b) | (uint64_t(tint.g) << 16) | (uint64_t(tint.r) << 32) |
                                                    (uint64_t(255) << 48)));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + i));
    const __m256i s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(picture), idx, 4);
    // The alpha of each pixel, 0..255, in its 32-bit lane (the upper halves stay 0 through the
    // 16-bit arithmetic: 0 · ta, then (0 + 1) · 257 >> 16).
    const __m256i a = opaque ? ta : div255Wide(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), ta));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
    __m256i* p = reinterpret_cast<__m256i*>(row + i);
    const __m256i d = _mm256_loadu_si256(p);
    const __m256i dtop = _mm256_and_si256(d, top);  // the unused top byte stays as it was
    if (!tinted && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, full)) == -1) {
      _mm256_storeu_si256(p, _mm256_or_si256(_mm256_andnot_si256(top, s), dtop));
      continue;
    }
    const __m256i ab = _mm256_mullo_epi32(a, ones);  // the alpha in every byte of its pixel
    const __m256i iab = _mm256_xor_si256(ab, all);   // 255 − alpha in every byte
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    if (tinted) {
      slo = div255Wide(_mm256_mullo_epi16(slo, tint16));
      shi = div255Wide(_mm256_mullo_epi16(shi, tint16));
    }
    const __m256i lo = div255Wide(_mm256_add_epi16(_mm256_mullo_epi16(slo, _mm256_unpacklo_epi8(ab, zero)),
                                                   _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(iab, zero))));
    const __m256i hi = div255Wide(_mm256_add_epi16(_mm256_mullo_epi16(shi, _mm256_unpackhi_epi8(ab, zero)),
                                                   _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(iab, zero))));
    _mm256_storeu_si256(p, _mm256_or_si256(_mm256_andnot_si256(top, _mm256_packus_epi16(lo, hi)), dtop));
  }
  return i;
}
// One translucent colour s (alpha 1..254) over count pixels, as overPixel blends it.
__attribute__((target("avx2"))) int uniformOverWide(uint32_t* row, uint32_t s, int count) {
  const __m256i rbMask = _mm256_set1_epi32(0x00ff00ff), gMask = _mm256_set1_epi32(0x0000ff00);
  const __m256i alpha = _mm256_set1_epi32(int(0xff000000u)), av = _mm256_set1_epi32(int(s >> 24));
  const __m256i srb = _mm256_set1_epi32(int(s & 0x00ff00ffu)), sg = _mm256_set1_epi32(int(s & 0x0000ff00u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(row + i);
    const __m256i d = _mm256_loadu_si256(p);
    const __m256i drb = _mm256_and_si256(d, rbMask), dg = _mm256_and_si256(d, gMask);
    const __m256i rb = _mm256_and_si256(
        _mm256_add_epi32(drb, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(srb, drb), av), 8)), rbMask);
    const __m256i g =
        _mm256_and_si256(_mm256_add_epi32(dg, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(sg, dg), av), 8)), gMask);
    _mm256_storeu_si256(p, _mm256_or_si256(_mm256_or_si256(rb, g), alpha));
  }
  return i;
}
__attribute__((target("avx2"))) int fillWide(uint32_t* row, uint32_t value, int count) {
  const __m256i v = _mm256_set1_epi32(int(value));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 8), v);
  }
  for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), v);
  return i;
}
// stretchEnd eight pixels at a time: where it stops, or where fewer than eight are left.
__attribute__((target("avx2"))) int stretchEndWide(const uint32_t* row, int from, int stop, uint32_t mask, uint32_t value) {
  const __m256i m = _mm256_set1_epi32(int(mask)), v = _mm256_set1_epi32(int(value));
  int i = from;
  for (; i + 8 <= stop; i += 8) {
    const __m256i p = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)), m);
    const unsigned same = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(p, v))));
    if (same != 0xffu) return i + __builtin_ctz(~same);
  }
  return i;
}
#else
int stretchEndWide(const uint32_t*, int from, int, uint32_t, uint32_t) { return from; }
int fillWide(uint32_t*, uint32_t, int) { return 0; }
int uniformOverWide(uint32_t*, uint32_t, int) { return 0; }
bool wideLoops = false;
const bool kWideAvailable = false;
template <bool kTint>
int drawOverWide(uint32_t*, const uint32_t*, int, uint32_t) { return 0; }
int copyRowWide(uint32_t*, const uint32_t*, int) { return 0; }
int blendRowWide(uint32_t*, const uint32_t*, int, uint32_t, uint32_t) { return 0; }
int drawModulatedWide(uint32_t*, const uint32_t*, int, Color) { return 0; }
int stretchOverWide(uint32_t*, int, const uint32_t*, const int32_t*, Color, bool) { return 0; }
#endif

}  // namespace

bool wideLoopsAvailable() { return kWideAvailable; }
void useWideLoops(bool on) { wideLoops = on && kWideAvailable; }

namespace {

template <bool kTint>
void drawOverRow(uint32_t* row, const uint32_t* picture, int count, uint32_t rgb) {
  int i = wideLoops ? drawOverWide<kTint>(row, picture, count, rgb) : 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(int(0xff000000u)), zero = _mm_setzero_si128();
  const __m128i rbMask = _mm_set1_epi32(0x00ff00ff), gMask = _mm_set1_epi32(0x0000ff00);
  // The low 32 bits of each lane's product, as SDL's 32-bit arithmetic keeps them.
  auto mul32 = [](__m128i x, __m128i y) {
    const __m128i even = _mm_mul_epu32(x, y);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), _mm_srli_epi64(y, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  };
  const __m128i colour = _mm_set1_epi32(int(rgb));
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i));
    if constexpr (kTint) s = _mm_or_si128(_mm_and_si128(s, alpha), colour);
    const __m128i a = _mm_and_si128(s, alpha);
    const __m128i opaque = _mm_cmpeq_epi32(a, alpha);
    if (_mm_movemask_epi8(opaque) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), s);
      continue;
    }
    const __m128i clear = _mm_cmpeq_epi32(a, zero);
    if (_mm_movemask_epi8(clear) == 0xffff) continue;
    // Four pixels in the arithmetic of overPixel, each picking its own case.
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i av = _mm_srli_epi32(s, 24);
    const __m128i drb = _mm_and_si128(d, rbMask), dg = _mm_and_si128(d, gMask);
    const __m128i rb = _mm_and_si128(
        _mm_add_epi32(drb, _mm_srli_epi32(mul32(_mm_sub_epi32(_mm_and_si128(s, rbMask), drb), av), 8)), rbMask);
    const __m128i g = _mm_and_si128(
        _mm_add_epi32(dg, _mm_srli_epi32(mul32(_mm_sub_epi32(_mm_and_si128(s, gMask), dg), av), 8)), gMask);
    const __m128i blended = _mm_or_si128(_mm_or_si128(rb, g), alpha);
    __m128i out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, blended));
    out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), out);
  }
#endif
  for (; i < count; ++i) row[i] = overPixel(kTint ? (picture[i] & 0xff000000u) | rgb : picture[i], row[i]);
}

}  // namespace

void drawOver(uint32_t* row, const uint32_t* picture, int count) { drawOverRow<false>(row, picture, count, 0); }

void drawOverTinted(uint32_t* row, const uint32_t* white, int count, uint32_t rgb) {
  drawOverRow<true>(row, white, count, rgb & 0x00ffffffu);
}

void copyRow(uint32_t* row, const uint32_t* picture, int count) {
  int i = wideLoops ? copyRowWide(row, picture, count) : 0;
#if defined(__SSE2__)
  const __m128i rgb = _mm_set1_epi32(0x00ffffff);
  for (; i + 4 <= count; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                     _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i)), rgb));
#endif
  for (; i < count; ++i) row[i] = picture[i] & 0x00ffffffu;
}

void blendRow(uint32_t* row, int count, Color color) { blendRowFrom(row, row, count, color); }

void blendRowFrom(uint32_t* row, const uint32_t* from, int count, Color color) {
  const uint32_t a = color.a, inva = 255 - a;
  const uint32_t add = (div255(uint32_t(color.r) * a) << 16) | (div255(uint32_t(color.g) * a) << 8) |
                       div255(uint32_t(color.b) * a);
  int i = wideLoops ? blendRowWide(row, from, count, inva, add) : 0;
#if defined(__SSE2__)
  // Sixteen channels at a time: widened to 16 bits, multiplied, and divided by 255 as
  // ((v + 1) · 257) >> 16 (equal to v / 255 truncated for every v up to 255 · 255).
  const __m128i mul = _mm_set1_epi16(short(inva)), one = _mm_set1_epi16(1), k257 = _mm_set1_epi16(257);
  const __m128i zero = _mm_setzero_si128(), addv = _mm_set1_epi32(int(add)), keep = _mm_set1_epi32(0x00ffffff);
  auto four = [&](__m128i d) {
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), mul);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), mul);
    lo = _mm_mulhi_epu16(_mm_add_epi16(lo, one), k257);
    hi = _mm_mulhi_epu16(_mm_add_epi16(hi, one), k257);
    return _mm_and_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), addv), keep);
  };
  for (; i + 8 <= count; i += 8) {
    __m128i* p = reinterpret_cast<__m128i*>(row + i);
    const __m128i* q = reinterpret_cast<const __m128i*>(from + i);
    const __m128i d0 = _mm_loadu_si128(q), d1 = _mm_loadu_si128(q + 1);
    _mm_storeu_si128(p, four(d0));
    _mm_storeu_si128(p + 1, four(d1));
  }
#endif
  for (; i < count; ++i) row[i] = blendPixel(from[i], inva, add);
}

void drawModulated(uint32_t* row, const uint32_t* picture, int count, Color mod) {
  int i = wideLoops ? drawModulatedWide(row, picture, count, mod) : 0;
  for (; i < count; ++i) row[i] = modulatedPixel(picture[i], row[i], mod.r, mod.g, mod.b, mod.a);
}

void stretchOver(uint32_t* row, int count, const uint32_t* picture, const int32_t* xs, Color tint, bool opaque) {
  if (tint.a == 0) return;
  int i = wideLoops ? stretchOverWide(row, count, picture, xs, tint, opaque) : 0;
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
  for (; i < count; ++i) row[i] = stretchPixel(picture[xs[i]], row[i], tint.a, tint.r, tint.g, tint.b, tinted, opaque);
}

namespace {

// Shorter runs are drawn pixel by pixel with their neighbours: switching loops would cost more
// than the run saves.
constexpr int kMinClearRun = 16;
constexpr int kMinOpaqueRun = 32;
constexpr int kMinUniformRun = 16;
// One opaque colour, filled without reading the picture: in a copy, and (long ones only, as a
// fill splits the copy of the opaque stretch round it) in a picture drawn over.
constexpr int kMinSolidCopyRun = 64;
constexpr int kMinSolidRun = 400;
// Mixed runs up to this long are blended here, one pixel at a time.
constexpr int kShortMixedRun = 12;

PixelRun::Kind kindOf(uint32_t p) {
  const uint32_t a = p >> 24;
  return a == 0 ? PixelRun::Kind::Clear : a == 255 ? PixelRun::Kind::Opaque : PixelRun::Kind::Uniform;
}

// The first i from `from` (up to stop) whose row[i] & mask is not value.
int stretchEnd(const uint32_t* row, int from, int stop, uint32_t mask, uint32_t value) {
  int i = wideLoops ? stretchEndWide(row, from, stop, mask, value) : from;
  while (i < stop && (row[i] & mask) == value) ++i;
  return i;
}

void fill(uint32_t* row, uint32_t value, int count) {
  int i = wideLoops ? fillWide(row, value, count) : 0;
  for (; i < count; ++i) row[i] = value;
}

void uniformOver(uint32_t* row, uint32_t s, int count) {
  int i = wideLoops ? uniformOverWide(row, s, count) : 0;
  for (; i < count; ++i) row[i] = overPixel(s, row[i]);
}

}  // namespace

PixelRuns findRuns(const uint32_t* pixels, int width, int height, int pitch, bool copied) {
  PixelRuns out;
  out.copied = copied;
  out.rowStart.reserve(size_t(std::max(0, height)) + 1);
  // A copy drops the alpha, so its pixels are the same when their colours are.
  const uint32_t same = copied ? 0x00ffffffu : 0xffffffffu;
  for (int y = 0; y < height; ++y) {
    out.rowStart.push_back(uint32_t(out.runs.size()));
    const uint32_t* row = pixels + size_t(y) * size_t(pitch);
    auto add = [&](PixelRun::Kind kind, int begin, int end) {
      if (out.runs.size() > out.rowStart.back() && out.runs.back().kind == kind && kind == PixelRun::Kind::Mixed) {
        out.runs.back().end = end;
        return;
      }
      out.runs.push_back(PixelRun{begin, end, kind});
    };
    // The pixels between solid stretches, by what each loop can take whole (a copy takes all).
    auto between = [&](int x, int stop) {
      while (x < stop) {
        const PixelRun::Kind kind = copied ? PixelRun::Kind::Mixed : kindOf(row[x]);
        const int end = kind == PixelRun::Kind::Mixed     ? stop
                        : kind == PixelRun::Kind::Uniform ? stretchEnd(row, x + 1, stop, 0xffffffffu, row[x])
                                                          : stretchEnd(row, x + 1, stop, 0xff000000u, row[x] & 0xff000000u);
        const int need = kind == PixelRun::Kind::Uniform ? kMinUniformRun
                         : kind == PixelRun::Kind::Opaque ? kMinOpaqueRun
                                                          : kMinClearRun;
        add(end - x >= need || kind == PixelRun::Kind::Mixed ? kind : PixelRun::Kind::Mixed, x, end);
        x = end;
      }
    };
    int done = 0;
    for (int x = 0; x < width;) {
      const int end = stretchEnd(row, x + 1, width, same, row[x] & same);
      if (copied ? end - x >= kMinSolidCopyRun : end - x >= kMinSolidRun && row[x] >> 24 == 255) {
        between(done, x);
        add(PixelRun::Kind::Solid, x, end);
        done = end;
      }
      x = end;
    }
    between(done, width);
  }
  out.rowStart.push_back(uint32_t(out.runs.size()));
  return out;
}

namespace {

// Calls fn(run, offset, count) for the part of each run of row y that lies in [from, to), the
// offset counted from `from`.
template <class Fn>
void forRunsIn(const PixelRuns& runs, int y, int from, int to, Fn&& fn) {
  const PixelRun* run = runs.runs.data() + runs.rowStart[size_t(y)];
  const PixelRun* const last = runs.runs.data() + runs.rowStart[size_t(y) + 1];
  for (; run != last; ++run) {
    const int begin = std::max(run->begin, from), end = std::min(run->end, to);
    if (begin < end) fn(*run, begin - from, end - begin);
  }
}

}  // namespace

void drawOverRuns(uint32_t* row, const uint32_t* picture, const PixelRuns& runs, int y, int from, int to) {
  forRunsIn(runs, y, from, to, [&](const PixelRun& run, int at, int n) {
    uint32_t* d = row + at;
    const uint32_t* s = picture + at;
    switch (run.kind) {
      case PixelRun::Kind::Clear:
        break;
      case PixelRun::Kind::Opaque:  // drawOver writes an opaque pixel as it is
        std::memcpy(d, s, size_t(n) * sizeof(uint32_t));
        break;
      case PixelRun::Kind::Solid:  // drawOver writes an opaque pixel as it is
        fill(d, *s, n);
        break;
      case PixelRun::Kind::Uniform:
        uniformOver(d, *s, n);
        break;
      case PixelRun::Kind::Mixed:
        if (n <= kShortMixedRun)
          for (int i = 0; i < n; ++i) d[i] = overPixel(s[i], d[i]);
        else
          drawOver(d, s, n);
        break;
    }
  });
}

void copyRuns(uint32_t* row, const uint32_t* picture, const PixelRuns& runs, int y, int from, int to) {
  forRunsIn(runs, y, from, to, [&](const PixelRun& run, int at, int n) {
    if (run.kind == PixelRun::Kind::Solid) fill(row + at, picture[at] & 0x00ffffffu, n);
    else copyRow(row + at, picture + at, n);
  });
}

}  // namespace engine::canvas_pixels
