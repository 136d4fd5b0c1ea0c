#include "format/kbmrows.h"

#include "core/cpupaths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VISTREL_KBM_VECTORS 1
#endif

namespace vistrel {

namespace {

/// The nibble of an 8-bit channel value, (v + 8) div 17, without a division.
constexpr quint32 nibbleOf(quint32 v)
{
    return ((v + 8) * 241) >> 12;
}
static_assert(nibbleOf(0) == 0 && nibbleOf(8) == 0 && nibbleOf(9) == 1 && nibbleOf(246) == 14 &&
              nibbleOf(247) == 15 && nibbleOf(255) == 15);

/// The RGB32 pixel of three nibbles, each channel n x 17.
constexpr QRgb pixelOf(quint32 red, quint32 green, quint32 blue)
{
    return 0xFF000000u | (((red << 16) | (green << 8) | blue) * 17u);
}

/// Decodes @p groups 3-byte groups of two pixels each (the format's own geometry).
void decodeRowPlain(const quint8 *__restrict in, QRgb *__restrict out, int groups)
{
    for (int g = 0; g < groups; ++g) {
        const quint32 b0 = in[3 * g], b1 = in[3 * g + 1], b2 = in[3 * g + 2];
        out[2 * g] = pixelOf(b0 & 15u, b0 >> 4, b1 & 15u);
        out[2 * g + 1] = pixelOf(b1 >> 4, b2 & 15u, b2 >> 4);
    }
}

/// Packs @p groups pixel pairs of an RGB32 row into 3-byte groups.
void encodeRowPlain(const QRgb *__restrict in, quint8 *__restrict out, int groups)
{
    for (int g = 0; g < groups; ++g) {
        const QRgb a = in[2 * g], b = in[2 * g + 1];
        out[3 * g] = quint8(nibbleOf((a >> 16) & 0xFF) | (nibbleOf((a >> 8) & 0xFF) << 4));
        out[3 * g + 1] = quint8(nibbleOf(a & 0xFF) | (nibbleOf((b >> 16) & 0xFF) << 4));
        out[3 * g + 2] = quint8(nibbleOf((b >> 8) & 0xFF) | (nibbleOf(b & 0xFF) << 4));
    }
}

#ifdef VISTREL_KBM_VECTORS

/*
 * The same two rows with byte shuffles: a pixel in memory is the bytes B, G,
 * R, A; a group's nibbles run A red, A green, A blue, B red, B green, B blue
 * from its lowest bit up. Neither reads or writes outside the row.
 */
__attribute__((target("ssse3"))) void decodeRowSsse3(const quint8 *__restrict in, QRgb *__restrict out,
                                                     int groups)
{
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    // Two groups (bytes 0 to 5) give four pixels; which low and high nibbles go where.
    const __m128i fromLow = _mm_setr_epi8(1, -1, 0, -1, -1, 2, -1, -1, 4, -1, 3, -1, -1, 5, -1, -1);
    const __m128i fromHigh = _mm_setr_epi8(-1, 0, -1, -1, 2, -1, 1, -1, -1, 3, -1, -1, 5, -1, 4, -1);
    int g = 0;
    for (; g + 6 <= groups; g += 2) { // a 16-byte load stays inside the row
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 3 * g));
        const __m128i lo = _mm_and_si128(bytes, low);
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(bytes, 4), low);
        __m128i pixels = _mm_or_si128(_mm_shuffle_epi8(lo, fromLow), _mm_shuffle_epi8(hi, fromHigh));
        pixels = _mm_or_si128(_mm_or_si128(pixels, _mm_slli_epi16(pixels, 4)), alpha); // n x 17
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * g), pixels);
    }
    decodeRowPlain(in + 3 * g, out + 2 * g, groups - g);
}

__attribute__((target("ssse3"))) inline __m128i nibblesSsse3(__m128i channels)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i eight = _mm_set1_epi16(8);
    const __m128i factor = _mm_set1_epi16(241);
    __m128i l = _mm_unpacklo_epi8(channels, zero);
    __m128i h = _mm_unpackhi_epi8(channels, zero);
    l = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(l, eight), factor), 12);
    h = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(h, eight), factor), 12);
    return _mm_packus_epi16(l, h);
}

/// Two groups from four pixels of nibbles: the low and the high nibble of each byte.
__attribute__((target("ssse3"))) inline __m128i packSsse3(__m128i nibbles)
{
    const __m128i lowFrom = _mm_setr_epi8(2, 0, 5, 10, 8, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i highFrom = _mm_setr_epi8(1, 6, 4, 9, 14, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    return _mm_or_si128(_mm_shuffle_epi8(nibbles, lowFrom),
                        _mm_slli_epi16(_mm_shuffle_epi8(nibbles, highFrom), 4));
}

__attribute__((target("ssse3"))) void encodeRowSsse3(const QRgb *__restrict in, quint8 *__restrict out,
                                                     int groups)
{
    int g = 0;
    for (; g + 6 <= groups; g += 4) { // a 16-byte store stays inside the row
        const __m128i a = nibblesSsse3(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * g)));
        const __m128i b = nibblesSsse3(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * g + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * g),
                         _mm_or_si128(packSsse3(a), _mm_slli_si128(packSsse3(b), 6)));
    }
    encodeRowPlain(in + 2 * g, out + 3 * g, groups - g);
}

/// The decoding of decodeRowSsse3 on two 128-bit lanes: four groups a step.
__attribute__((target("avx2"))) void decodeRowAvx2(const quint8 *__restrict in, QRgb *__restrict out,
                                                   int groups)
{
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i fromLow =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(1, -1, 0, -1, -1, 2, -1, -1, 4, -1, 3, -1, -1, 5, -1, -1));
    const __m256i fromHigh =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(-1, 0, -1, -1, 2, -1, 1, -1, -1, 3, -1, -1, 5, -1, 4, -1));
    int g = 0;
    for (; g + 8 <= groups; g += 4) { // both 16-byte loads stay inside the row
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 3 * g))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 3 * g + 6)), 1);
        const __m256i lo = _mm256_and_si256(bytes, low);
        const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low);
        __m256i pixels = _mm256_or_si256(_mm256_shuffle_epi8(lo, fromLow), _mm256_shuffle_epi8(hi, fromHigh));
        pixels = _mm256_or_si256(_mm256_or_si256(pixels, _mm256_slli_epi16(pixels, 4)), alpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 2 * g), pixels);
    }
    decodeRowSsse3(in + 3 * g, out + 2 * g, groups - g);
}

/// The packing of encodeRowSsse3 on two 128-bit lanes: four groups a step.
__attribute__((target("avx2"))) void encodeRowAvx2(const QRgb *__restrict in, quint8 *__restrict out,
                                                   int groups)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i eight = _mm256_set1_epi16(8);
    const __m256i factor = _mm256_set1_epi16(241);
    const __m256i lowFrom = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(2, 0, 5, 10, 8, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const __m256i highFrom = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(1, 6, 4, 9, 14, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    int g = 0;
    for (; g + 8 <= groups; g += 4) { // both 16-byte stores stay inside the row
        const __m256i channels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 2 * g));
        __m256i l = _mm256_unpacklo_epi8(channels, zero);
        __m256i h = _mm256_unpackhi_epi8(channels, zero);
        l = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(l, eight), factor), 12);
        h = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(h, eight), factor), 12);
        const __m256i nibbles = _mm256_packus_epi16(l, h);
        const __m256i packed = _mm256_or_si256(_mm256_shuffle_epi8(nibbles, lowFrom),
                                               _mm256_slli_epi16(_mm256_shuffle_epi8(nibbles, highFrom), 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * g), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * g + 6), _mm256_extracti128_si256(packed, 1));
    }
    encodeRowSsse3(in + 2 * g, out + 3 * g, groups - g);
}

/// Every processor with AVX2 has SSSE3; the 128-bit path needs it on its own.
const bool HasSsse3 = __builtin_cpu_supports("ssse3");
#endif

} // namespace

void KbmRows::decode(const quint8 *in, QRgb *out, int groups, CpuPath path)
{
#ifdef VISTREL_KBM_VECTORS
    switch (CpuPaths::best(path)) {
    case CpuPath::Avx2:
        return decodeRowAvx2(in, out, groups);
    case CpuPath::Sse:
        if (HasSsse3)
            return decodeRowSsse3(in, out, groups);
        break;
    case CpuPath::Plain:
        break;
    }
#endif
    decodeRowPlain(in, out, groups);
}

void KbmRows::encode(const QRgb *in, quint8 *out, int groups, CpuPath path)
{
#ifdef VISTREL_KBM_VECTORS
    switch (CpuPaths::best(path)) {
    case CpuPath::Avx2:
        return encodeRowAvx2(in, out, groups);
    case CpuPath::Sse:
        if (HasSsse3)
            return encodeRowSsse3(in, out, groups);
        break;
    case CpuPath::Plain:
        break;
    }
#endif
    encodeRowPlain(in, out, groups);
}

} // namespace vistrel
