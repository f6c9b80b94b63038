// The Scene pattern of the simulated rig: a conveyor belt carrying parts, different on each
// channel, periodic in x. sceneRaw() says what each pixel is; SceneChannel draws whole frames of
// it at about the cost of a copy.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace yol {

struct ScenePart;

// The raw level of channel `channel`, pixel (x, y), on a page of width x height, computed on its
// own: the belt's weave, seams, lighting falling off towards the top and bottom edges, a fixed
// grain that runs along each band of the weave, and the parts on top.
int sceneRaw(int channel, int x, int y, int width, int height);

// One channel's Scene, kept in the pieces a frame is assembled from: the belt has few distinct
// rows (its lighting changes with y in steps, its weave in bands), and each part is drawn once
// into its bounding box. Prepared once per size; the levels follow the exposure's table.
class SceneChannel {
public:
    bool isPreparedFor(int channel, int width, int height) const;
    void prepare(int channel, int width, int height);
    // `lut` maps a raw level to the page's level under the board's exposure and offset.
    void applyLevels(const uint8_t (&lut)[256]);

    // The frame of a belt moved `shift` pixels to the right (0 <= shift < width), written into
    // rows of `bytesPerLine` bytes from `bits`: 8 bits per pixel, or 1 bit (Format_Mono) with 1
    // where the level is >= `level`.
    void draw8(uint8_t* bits, qsizetype bytesPerLine, int shift) const;
    void drawBits(uint8_t* bits, qsizetype bytesPerLine, int shift, int level);

private:
    // Pixels of a part's row that cover the belt, from column `from` of its box on.
    struct Run {
        int from;
        int length;
    };
    // A part drawn in its bounding box: rows [top, top + rows) of the page, `size` columns; a raw
    // level of -1 is the belt showing through.
    struct Shape {
        int top = 0;
        int rows = 0;
        int size = 0;
        std::vector<int16_t> raw;
        std::vector<uint8_t> level;
        std::vector<Run> runs;           // row by row
        std::vector<uint32_t> firstRun;  // per row, and one more: where its runs start
    };
    // A part on the belt: its shape, from belt column `left` on (wrapping).
    struct Placed {
        int left;
        int cy;
        int shape;
    };

    void prepareBelt();
    void prepareParts();
    Shape drawShape(const ScenePart& part) const;
    // Calls copy(pageColumn, levels, count) for each run of the parts on page row y.
    template <typename CopyRun>
    void forEachRun(int y, int shift, CopyRun&& copy) const;
    void packBelt(int level);

    int m_channel = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint16_t> m_rowKey;        // per page row: which distinct belt row it shows
    std::vector<uint8_t> m_rowHasPart;     // per page row: 1 where some part's box covers it
    std::vector<int> m_keyLight;           // per distinct belt row: its lighting
    std::vector<int> m_keyBand;            // per distinct belt row: its band of the weave
    std::vector<uint8_t> m_columnKind[2];  // per band and column: weave cell and marks
    std::vector<uint8_t> m_beltLevel;      // per distinct row: its levels twice over, so that any
                                           // rotation of it is one contiguous run
    std::vector<Shape> m_shapes;
    std::vector<Placed> m_placed;
    int m_levelsVersion = 0;  // counts applyLevels()
    // The distinct rows twice over, packed at m_packedLevel from the levels of that version.
    std::vector<uint8_t> m_packedTwice;
    size_t m_twiceStride = 0;
    int m_packedLevel = -1;
    int m_packedLevelsVersion = -1;
    std::vector<uint8_t> m_packedRows;  // the same, rotated for one frame
};

}  // namespace yol
