// The x86-64 form of the area average in fours of columns: AVX-512 with its byte dot products
// (VNNI), which multiply 64 levels by their weights and add them in fours in one instruction.
// Compiled for that instruction set alone and chosen when the program starts.
#include "PixelKernelForms.h"
#include "QuadReduction.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <algorithm>

namespace yol {
namespace {

// GCC 12's AVX-512 intrinsics fill their unused operands with a deliberately uninitialized
// vector, which its own warnings then report once they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define YOL_VNNI __attribute__((target("avx512f,avx512bw,avx512vnni,popcnt")))

// The page columns of chunk c that lie on the page.
YOL_VNNI __mmask64 columnsOf(const QuadTaps& t, int c) {
    const int left = t.columns - c * QuadChunk;
    if (left >= QuadChunk)
        return ~__mmask64(0);
    return left > 0 ? (__mmask64(1) << left) - 1 : 0;
}

// sum + the dot products of four levels and four weights, each 32-bit lane. GCC 12 copies the
// sum to another register and back around the intrinsic's instruction, which then waits on
// both copies: written out, it waits only for the sum before.
YOL_VNNI inline __m512i dot(__m512i sum, __m512i levels, __m512i weights) {
    asm("vpdpbusd %2, %1, %0" : "+v"(sum) : "v"(levels), "v"(weights));
    return sum;
}

// A chunk's levels; past the page's last column they read as 0, without reading past its buffer.
template <bool Masked>
YOL_VNNI __m512i load(__mmask64 on, const uint8_t* at) {
    if constexpr (Masked)
        return _mm512_maskz_loadu_epi8(on, at);
    return _mm512_loadu_si512(at);
}

// Page rows summed in one pass over the chunks: as many as a pane row has where its rows do not
// contend for cache sets (rowsAtOnce), so that each quad's sums are stored once.
constexpr int PassMost = 32;

// The page rows of one pass over the chunks, whole ones apart from those weighed in part.
struct PassRows {
    const uint8_t* whole[PassMost];
    const uint8_t* part[PassMost];
    int partWeights[PassMost];
    int wholes = 0, parts = 0;
};

// Step `Step` on of a pane column's sums in chunk c: each quad's sum adds that of the quad 2^Step
// before it where that is of the same pane column. The shift is a constant each step, as the
// instruction needs, also in builds without optimization.
template <int Step, int Steps>
YOL_VNNI inline void joinSteps(__m512i& s, __m512i* before, const QuadTaps& t, int c) {
    if constexpr (Step < Steps) {
        const __m512i earlier = _mm512_alignr_epi32(s, before[Step], 16 - (1 << Step));
        before[Step] = s;
        s = _mm512_mask_add_epi32(s, t.joins[size_t(Step * t.chunks + c)], s, earlier);
        joinSteps<Step + 1, Steps>(s, before, t, c);
    }
}

// What the joining of a pane row's quads into pane columns carries from one chunk to the next:
// each step's sums of the chunk before, and the sums its quads pass on to the next quad.
template <int Steps>
struct JoinCarry {
    __m512i before[Steps + 1];
    __m512i passed;
};

// A carry for a pane row's first chunk, before which nothing is summed.
template <int Steps>
YOL_VNNI void clear(JoinCarry<Steps>& carry) {
    for (__m512i& b : carry.before)
        b = _mm512_setzero_si512();
    carry.passed = _mm512_setzero_si512();
}

// Chunk c's pane column sums from its quads' own sums and those they pass on, stored from the
// chunk's first pane column on.
template <int Steps>
YOL_VNNI inline void joinChunk(__m512i owner, __m512i next, const QuadTaps& t, int c,
                               JoinCarry<Steps>& carry, uint32_t* sums) {
    // Each quad takes what the quad before it passes on.
    __m512i s = _mm512_add_epi32(owner, _mm512_alignr_epi32(next, carry.passed, 15));
    carry.passed = next;
    joinSteps<0, Steps>(s, carry.before, t, c);
    const __mmask16 ends = t.ends[size_t(c)];
    _mm512_storeu_si512(sums + t.endsBefore[size_t(c)], _mm512_maskz_compress_epi32(ends, s));
}

// Chunks c .. c + N - 1 of one pass: N chunks at a time, so that the dot products, each waiting
// for the one before on its sum, run side by side. A pass over all of a pane row's page rows
// (`Joined`) puts its quads' sums together into pane columns at once, while the next chunks'
// levels are on their way; passes over some of them add to the quads' sums kept in `work`.
template <int N, bool Masked, bool Joined, int Steps>
YOL_VNNI void sumChunks(const PassRows& p, const QuadTaps& t, int c, bool first, QuadWork& work,
                        JoinCarry<Steps>& carry) {
    __mmask64 on[N];
    __m512i wOwner[N], wNext[N], o[N], n[N];
    const __m128i shift = _mm_cvtsi32_si128(t.rowShift);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) {
        on[i] = columnsOf(t, c + i);
        wOwner[i] = _mm512_loadu_si512(t.toOwner.data() + (c + i) * QuadChunk);
        wNext[i] = _mm512_loadu_si512(t.toNext.data() + (c + i) * QuadChunk);
        o[i] = n[i] = _mm512_setzero_si512();
    }
    for (int k = 0; k < p.wholes; ++k)
#pragma GCC unroll 8
        for (int i = 0; i < N; ++i) {
            const __m512i levels = load<Masked>(on[i], p.whole[k] + (c + i) * QuadChunk);
            o[i] = dot(o[i], levels, wOwner[i]);
            n[i] = dot(n[i], levels, wNext[i]);
        }
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) {
        o[i] = _mm512_sll_epi32(o[i], shift);
        n[i] = _mm512_sll_epi32(n[i], shift);
    }
    const __m512i zero = _mm512_setzero_si512();
    for (int k = 0; k < p.parts; ++k) {
        const __m512i w = _mm512_set1_epi32(p.partWeights[k]);
#pragma GCC unroll 8
        for (int i = 0; i < N; ++i) {
            const __m512i levels = load<Masked>(on[i], p.part[k] + (c + i) * QuadChunk);
            o[i] = _mm512_add_epi32(o[i], _mm512_mullo_epi32(dot(zero, levels, wOwner[i]), w));
            n[i] = _mm512_add_epi32(n[i], _mm512_mullo_epi32(dot(zero, levels, wNext[i]), w));
        }
    }
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) {
        if constexpr (Joined) {
            joinChunk(o[i], n[i], t, c + i, carry, work.sums.data());
        } else {
            uint32_t* to = work.owner.data() + 16 * (c + i);
            uint32_t* toNext = work.next.data() + 16 * (c + i);
            if (!first) {
                o[i] = _mm512_add_epi32(o[i], _mm512_loadu_si512(to));
                n[i] = _mm512_add_epi32(n[i], _mm512_loadu_si512(toNext));
            }
            _mm512_storeu_si512(to, o[i]);
            _mm512_storeu_si512(toNext, n[i]);
        }
    }
}

// One pass over the chunks: those wholly on the page four at a time, then the rest.
template <bool Joined, int Steps>
YOL_VNNI void sumPass(const PassRows& p, const uint8_t* const* ahead, int aheadCount,
                      const QuadTaps& t, bool first, QuadWork& work) {
    constexpr int Side = 4;
    JoinCarry<Steps> carry;
    clear(carry);
    const int whole = t.columns / QuadChunk;
    int c = 0;
    for (; c + Side <= whole; c += Side) {
        sumChunks<Side, false, Joined>(p, t, c, first, work, carry);
        if (first)
            for (int k = 0; k < aheadCount; ++k)
                for (int i = 0; i < Side; ++i)
                    _mm_prefetch(reinterpret_cast<const char*>(ahead[k] + (c + i) * QuadChunk),
                                 _MM_HINT_T0);
    }
    for (; c < whole; ++c)
        sumChunks<1, false, Joined>(p, t, c, first, work, carry);
    for (; c < t.chunks; ++c)
        sumChunks<1, true, Joined>(p, t, c, first, work, carry);
}

// Each pane column's sum from the quads' sums kept in `work` by passes over some of the rows each.
template <int Steps>
YOL_VNNI void joinKept(const QuadTaps& t, QuadWork& work) {
    JoinCarry<Steps> carry;
    clear(carry);
    for (int c = 0; c < t.chunks; ++c)
        joinChunk(_mm512_loadu_si512(work.owner.data() + 16 * c),
                  _mm512_loadu_si512(work.next.data() + 16 * c), t, c, carry, work.sums.data());
}

// Each pane column's weighted sum over the page rows, into work.sums.
template <int Steps>
YOL_VNNI void sumPaneColumns(const uint8_t* const* rows, const uint16_t* weights, int count,
                             const uint8_t* const* ahead, int aheadCount, const QuadTaps& t,
                             QuadWork& work) {
    // Rows a multiple of 4 KiB apart contend for cache sets: eight at a time measured fastest
    // there (one at a time stores and reloads each quad's sums at every row).
    const int group = rowsAtOnce(rows, count) == 1 ? 8 : PassMost;
    for (int g = 0; g == 0 || g < count; g += group) {
        PassRows p;
        for (int k = g; k < std::min(count, g + group); ++k) {
            if (weights[k] == t.rowWhole()) {
                p.whole[p.wholes++] = rows[k];
            } else {
                p.part[p.parts] = rows[k];
                p.partWeights[p.parts++] = weights[k];
            }
        }
        if (count <= group) {
            sumPass<true, Steps>(p, ahead, aheadCount, t, true, work);
            return;
        }
        sumPass<false, Steps>(p, ahead, aheadCount, t, g == 0, work);
    }
    joinKept<Steps>(t, work);
}

// Each pane column's level from its sum, and its pixel.
YOL_VNNI void finishRow(const QuadTaps& t, float rowScale, const QuadWork& work, uint32_t* dst) {
    const uint32_t* sums = work.sums.data();
    const __m512 row = _mm512_set1_ps(rowScale);
    const __m512i most = _mm512_set1_epi32(255);
    const __m512i spread = _mm512_set1_epi32(0x010101);
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    for (int j = 0; j < t.outputs; j += 16) {
        const int left = t.outputs - j;
        const __mmask16 on = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
        __m512 level = _mm512_mul_ps(_mm512_cvtepu32_ps(_mm512_loadu_si512(sums + j)),
                                     _mm512_loadu_ps(t.columnScale.data() + j));
        level = _mm512_mul_ps(level, row);
        const __m512i levels = _mm512_min_epi32(_mm512_cvtps_epi32(level), most);
        _mm512_mask_storeu_epi32(dst + j, on,
                                 _mm512_or_si512(_mm512_mullo_epi32(levels, spread), opaque));
    }
}

YOL_VNNI void quadRowVnni(const uint8_t* const* rows, const uint16_t* weights, int count,
                          const uint8_t* const* ahead, int aheadCount, const QuadTaps& t,
                          float rowScale, QuadWork& work, uint32_t* dst) {
    // Room for the widest stores: a chunk's sixteen quads, and sixteen sums from the last pane
    // column's on.
    work.owner.resize(size_t(t.chunks) * 16);
    work.next.resize(size_t(t.chunks) * 16);
    work.sums.resize(size_t(t.outputs) + 32);
    switch (t.steps) {
        case 0:
            sumPaneColumns<0>(rows, weights, count, ahead, aheadCount, t, work);
            break;
        case 1:
            sumPaneColumns<1>(rows, weights, count, ahead, aheadCount, t, work);
            break;
        case 2:
            sumPaneColumns<2>(rows, weights, count, ahead, aheadCount, t, work);
            break;
        case 3:
            sumPaneColumns<3>(rows, weights, count, ahead, aheadCount, t, work);
            break;
        default:
            sumPaneColumns<4>(rows, weights, count, ahead, aheadCount, t, work);
            break;
    }
    finishRow(t, rowScale, work, dst);
}

#pragma GCC diagnostic pop

}  // namespace

std::vector<QuadForm> x86QuadForms() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vnni"))
        return {{"AVX-512 VNNI", quadRowVnni}};
    return {};
}

}  // namespace yol

#else

namespace yol {
std::vector<QuadForm> x86QuadForms() {
    return {};
}
}  // namespace yol

#endif
