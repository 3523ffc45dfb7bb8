// The painter's exact pixels: outlines, fills, circles, clipping, origin;
// and the redraw region's bookkeeping.
#include "scene/Components.h"
#include "scene/Painter.h"
#include "scene/Region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scene;

namespace {

// Must differ from the pen and brush colours used below, clBlack and clWhite, or untouched pixels
// could not be told from drawn ones.
constexpr TColor bg = clGreen;

// One character a pixel: '.' background, '#' pen, 'o' brush, '?' other.
std::string picture(const FrameBuffer& fb)
{
    std::string s;
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) {
            TColor c = fb.color(x, y);
            // A '?' never stands in an expected picture, so a colour that no test asked for always
            // shows up as a difference.
            s += c == bg ? '.' : c == clBlack ? '#' : c == clWhite ? 'o' : '?';
        }
        s += '\n';
    }
    return s;
}

TEST(Painter, RectangleOutlineAndFill)
{
    FrameBuffer fb(6, 5, bg);
    Painter p(fb);
    // Right and bottom are exclusive: the figure covers columns 1 to 4 and rows 1 to 3, and a
    // one-pixel outline leaves two brush pixels inside.
    p.drawFigure(FigureKind::Rectangle, {1, 1, 5, 4}, 0, 0, clBlack, 1, clWhite);
    EXPECT_EQ(picture(fb), "......\n"
                           ".####.\n"
                           ".#oo#.\n"
                           ".####.\n"
                           "......\n");
}

TEST(Painter, CircleIsAClosedOnePixelRingTouchingItsSquare)
{
    // Odd sizes have one middle column, even sizes two. For 8, mid is 4, the right one of columns
    // 3 and 4, and the symmetry checks below carry the result over to column 3.
    for (int size : {5, 8, 25, 40}) {
        SCOPED_TRACE(size);
        FrameBuffer fb(size, size, bg);
        Painter p(fb);
        p.drawFigure(FigureKind::Ellipse, {0, 0, size, size}, 0, 0, clBlack, 1, clWhite);
        int mid = size / 2;
        EXPECT_EQ(fb.color(mid, 0), clBlack);
        EXPECT_EQ(fb.color(mid, size - 1), clBlack);
        EXPECT_EQ(fb.color(0, mid), clBlack);
        EXPECT_EQ(fb.color(size - 1, mid), clBlack);
        EXPECT_EQ(fb.color(0, 0), bg);
        EXPECT_EQ(fb.color(size - 1, size - 1), bg);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                TColor c = fb.color(x, y);
                // Symmetric both ways and about the diagonal.
                ASSERT_EQ(c, fb.color(size - 1 - x, y));
                ASSERT_EQ(c, fb.color(x, size - 1 - y));
                // Swapping x and y stays inside the buffer only because it is square.
                ASSERT_EQ(c, fb.color(y, x));
                // Every brush pixel is enclosed: its 4 neighbours are brush or pen.
                if (c == clWhite) {
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        ASSERT_NE(fb.color(x + dx, y + dy), bg) << x << "," << y;
                }
                // Every pen pixel borders the outside (one pixel wide).
                if (c == clBlack) {
                    bool outer = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                    // The test of outer comes first, so for a pen pixel on the buffer's border no
                    // neighbour outside the buffer is read.
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        outer = outer || fb.color(x + dx, y + dy) == bg;
                    ASSERT_TRUE(outer) << x << "," << y;
                }
            }
        }
    }
}

TEST(Painter, ShapeFigureFollowsPenWidthAndSquareRules)
{
    struct Case {
        TShapeType shape;
        int w, h, pen;
        std::string expected;
    };
    // In the first case the square has side 3 in a box 6 wide, which leaves 3 columns: 3 / 2 = 1
    // goes before it and 2 after. In the last, row 0 and column 0 stay empty, the outline takes
    // columns 1-2 and 4-5, and one brush pixel remains at (3, 3).
    const std::vector<Case> cases{
        // A square in a wide box is centred; the spare column lies after it.
        {TShapeType::stSquare, 6, 3, 1, ".###..\n.#o#..\n.###..\n"},
        // No pen: the brush fills the whole figure.
        {TShapeType::stRectangle, 3, 2, 0, "ooo\nooo\n"},
        // A 2-pixel pen: the figure is inset by one pixel and its outline
        // stays inside the box.
        {TShapeType::stRectangle, 6, 6, 2, "......\n.#####\n.#####\n.##o##\n.#####\n.#####\n"},
    };
    for (const Case& c : cases) {
        FrameBuffer fb(c.w, c.h, bg);
        Painter p(fb);
        // No colours are set, so the expected pictures also rely on the shape's defaults being a
        // black pen and a white brush.
        TShape shape;
        shape.setShape(c.shape);
        shape.setWidth(c.w);
        shape.setHeight(c.h);
        shape.setPenWidth(c.pen);
        shape.paint(p);
        EXPECT_EQ(picture(fb), c.expected) << static_cast<int>(c.shape) << " pen " << c.pen;
    }
}

TEST(Painter, ClipAndOriginConfineDrawing)
{
    FrameBuffer fb(8, 6, bg);
    Painter p(fb);
    {
        // Puts the origin and clip back at the end of the block. Without that, the last fill would
        // be moved by (2, 1) and cut away by the clips.
        PainterStateSaver saver(p);
        p.translate(2, 1);
        p.addClip({0, 0, 4, 3}); // the box: columns 2-5, rows 1-3
        p.addClip({-5, 1, 10, 10}); // the area: rows 2 and below
        // Clips intersect and are taken relative to the origin in force when they are added. Rows
        // 1-3 and rows from 2 down leave rows 2 and 3, so this oversized fill reaches only 4 x 2
        // pixels.
        p.fillRect({-10, -10, 20, 20}, clWhite);
    }
    // Restored: the whole buffer is drawable again.
    p.fillRect({7, 5, 8, 6}, clBlack);
    EXPECT_EQ(picture(fb), "........\n"
                           "........\n"
                           "..oooo..\n"
                           "..oooo..\n"
                           "........\n"
                           ".......#\n");
}

TEST(Painter, MaskSetsOnlyCoveredPixels)
{
    FrameBuffer fb(4, 3, bg);
    Painter p(fb);
    p.addClip({0, 0, 3, 3});
    // One byte a pixel, four to a row. Column 3 is set in every row but lies outside the clip, so
    // it must stay background.
    const std::uint8_t mask[] = {1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    p.fillRuns(0, 0, RowRuns::fromMask(4, 3, mask, 4), clWhite);
    EXPECT_EQ(picture(fb), "o.o.\n"
                           ".o..\n"
                           "ooo.\n");
}

TEST(Region, AddsMergesAndCollapses)
{
    Region r;
    // The result tells whether the region grew, so an empty rectangle gives false just as an
    // already covered one does.
    EXPECT_FALSE(r.add({}));
    EXPECT_TRUE(r.add({0, 0, 10, 10}));
    EXPECT_FALSE(r.add({2, 2, 5, 5})); // already covered
    EXPECT_TRUE(r.add({8, 0, 20, 10})); // overlaps: merged
    ASSERT_EQ(r.rects().size(), 1u);
    EXPECT_EQ(r.rects()[0], (Rect{0, 0, 20, 10}));
    EXPECT_TRUE(r.add({100, 100, 110, 110})); // apart: kept separate
    EXPECT_EQ(r.rects().size(), 2u);
    // These lie 10 columns apart, the last at 200 + 20 * 19 = 580. Collapsing to stay within
    // maxRects may cover more than was added but must not lose any of it, which the contains
    // checks test at both ends.
    for (int i = 0; i < 20; ++i)
        r.add({200 + 20 * i, 0, 210 + 20 * i, 5});
    EXPECT_LE(r.rects().size(), Region::maxRects);
    EXPECT_TRUE(r.contains({0, 0, 20, 10}));
    EXPECT_TRUE(r.contains({580, 0, 590, 5}));
    r.clear();
    EXPECT_TRUE(r.empty());
}

// A row's columns as "begin-end", "-" for none, "all" for every column.
std::string columnsOf(const Region& r, std::int64_t y)
{
    const Region::Columns c = r.columns(y);
    // Tested before emptiness and by both ends, so the expected strings need not know the numbers
    // that stand for an unlimited row.
    if (c.begin == Region::kAllColumns.begin && c.end == Region::kAllColumns.end)
        return "all";
    return c.empty() ? "-" : std::to_string(c.begin) + "-" + std::to_string(c.end);
}

TEST(Region, RowsSayWhichColumnsOfTheRectanglesCanHaveChanged)
{
    // Row y changed from column y to column y + 2 (within the rectangle).
    const auto diagonal = [](std::int64_t y) { return Region::Columns{y, y + 2}; };
    struct Case {
        const char* what;
        // Plain function pointers, so neither the build lambdas nor the column callbacks may
        // capture anything.
        void (*build)(Region&, Region::Columns (*)(std::int64_t));
        std::vector<std::string> rows; // of rows 0 to 5
        std::vector<Rect> rects;
    };
    // Without kept rows every row answers "all", even one outside the rectangles, so the answer
    // narrows the rectangles and does not replace them. Once rows are kept, rows outside answer
    // "-". Each row holds a single span, and joining takes the outer ends: 2-4 from the diagonal
    // and 6-9 from a plain rectangle give 2-9. The diagonal's 3-5 in a rectangle ending at column
    // 4 is cut to 3-4.
    const Case cases[] = {
        {"plain rectangles: every column", [](Region& r, auto) { r.add({1, 1, 4, 3}); },
            {"all", "all", "all", "all", "all", "all"}, {{1, 1, 4, 3}}},
        {"rows: only their columns, clipped to the rectangle",
            [](Region& r, auto d) { r.addRows({0, 1, 4, 4}, d); }, {"-", "1-3", "2-4", "3-4", "-", "-"},
            {{0, 1, 4, 4}}},
        {"a row that changed nowhere", [](Region& r, auto) {
             // A default Columns is empty, so row 1 counts as unchanged although the rectangle
             // covers it.
             r.addRows({0, 0, 9, 3}, [](std::int64_t y) { return y == 1 ? Region::Columns{} : Region::Columns{5, 7}; });
         },
            {"5-7", "-", "5-7", "-", "-", "-"}, {{0, 0, 9, 3}}},
        {"a plain rectangle held before rows came counts whole",
            [](Region& r, auto d) { r.add({6, 2, 9, 3}); r.addRows({0, 1, 4, 4}, d); },
            {"-", "1-3", "2-9", "3-4", "-", "-"}, {{6, 2, 9, 3}, {0, 1, 4, 4}}},
        {"a plain rectangle added after rows counts whole, also when already covered",
            [](Region& r, auto d) { r.addRows({0, 0, 9, 6}, d); r.add({7, 4, 8, 5}); },
            {"0-2", "1-3", "2-4", "3-5", "4-8", "5-7"}, {{0, 0, 9, 6}}},
        {"rows of merged rectangles join", [](Region& r, auto d) {
             // Only row 2 lies in both rectangles. Its spans 2-4 and 7-8 become 2-8, which takes
             // in columns 4 to 6 that neither reported.
             r.addRows({0, 0, 9, 3}, d);
             r.addRows({0, 2, 9, 5}, [](std::int64_t) { return Region::Columns{7, 8}; });
         },
            {"0-2", "1-3", "2-8", "7-8", "7-8", "-"}, {{0, 0, 9, 5}}},
        {"a rectangle too tall to keep rows for gives them up",
            [](Region& r, auto d) { r.addRows({0, 0, 9, 3}, d); r.add({0, 2, 1, std::int64_t(1) << 40}); },
            {"all", "all", "all", "all", "all", "all"}, {{0, 0, 9, std::int64_t(1) << 40}}},
        {"cleared: the rows go too", [](Region& r, auto d) { r.addRows({0, 0, 9, 3}, d); r.clear(); r.add({1, 1, 2, 2}); },
            {"all", "all", "all", "all", "all", "all"}, {{1, 1, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region r;
        // The plus turns the captureless lambda into the function pointer that build expects.
        c.build(r, +diagonal);
        std::vector<std::string> rows;
        for (std::int64_t y = 0; y < 6; ++y)
            rows.push_back(columnsOf(r, y));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(r.rects(), c.rects);
        // Rows above the client area's top are never narrowed.
        EXPECT_EQ(columnsOf(r, -1), "all");
    }
}

TEST(Painter, RowsConfineFillsAndRuns)
{
    FrameBuffer fb(6, 4, bg);
    Region rows;
    // Allows columns 0-2 in row 0, 1-3 in row 1, none in row 2 and 3-5 in row 3.
    rows.addRows({0, 0, 6, 4}, [](std::int64_t y) {
        return y == 2 ? Region::Columns{} : Region::Columns{y, y + 3};
    });
    Painter p(fb);
    p.limitToRows(&rows);
    p.fillRect({0, 0, 6, 4}, clWhite);
    // Every pixel of the 6 x 4 mask is set, so any gap in the result comes from the limits and not
    // from the mask.
    const std::uint8_t mask[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    {
        PainterStateSaver saver(p);
        // The row limits stay in buffer coordinates and do not move with the origin, while the
        // clip does and becomes columns 1 to 4. In row 0 the limit 0-2 then leaves black at
        // columns 1 and 2, and in row 3 the limit 3-5 leaves it at 3 and 4. The white at columns 0
        // and 5 is from the first fill.
        p.translate(1, 0);
        p.addClip({0, 0, 4, 4});
        p.fillRuns(0, 0, RowRuns::fromMask(6, 4, mask, 6), clBlack);
    }
    EXPECT_EQ(picture(fb), "o##...\n"
                           ".###..\n"
                           "......\n"
                           "...##o\n");
}

} // namespace
