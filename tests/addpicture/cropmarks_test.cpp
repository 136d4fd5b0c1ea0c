/*
 * Tests CropMarks attached to a PictureWidget that sits at (50, 40), 100 x 60, inside a 400 x 300
 * area widget. The fixture attaches the marks after placing the control and records each
 * notification they give, in order, as a Note. It also counts the control's own clicks and gives
 * keys the marks leave alone to a separate focusable widget. Tests drag the four mark panels and
 * the control, send arrow keys with Shift or Ctrl, trigger the menu items and call setBounds. They
 * then compare the control's geometry, the mark positions and the exact sequence of notifications.
 */
#include "addpicture/cropmarks.h"
#include "addpicture/picturewidget.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vistrel;

namespace {

/// One notification the marks gave, in the order given.
struct Note {
    // kind is "size", "move", "after" or "original"; the last two carry no bounds, so their
    // numbers stay zero and tests compare them as Note{"after"}.
    QString kind;
    int top = 0, left = 0, width = 0, height = 0;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of notes at once.
    bool operator==(const Note &other) const = default;
};

// Lets gtest print a failing note as kind(top, left, width, height), in the same order the
// callbacks give.
std::ostream &operator<<(std::ostream &out, const Note &note)
{
    return out << note.kind.toStdString() << "(" << note.top << ", " << note.left << ", " << note.width
               << ", " << note.height << ")";
}

/// A focusable widget that keeps the keys it receives.
class KeyTarget : public QWidget {
public:
    using QWidget::QWidget;
    // Every non-modifier key that reached this widget; empty means the marks consumed the key
    // before it got here.
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QTest presses the modifier keys themselves first; only the others count here.
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control)
            keys.push_back(event->key());
        // Accepting keeps the key from going on to the area, so each key is counted once, here.
        event->accept();
    }
};

class MarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = std::make_unique<QWidget>();
        area->resize(400, 300);
        // The control is a child of the area and is deleted with it; the mark panels are also
        // placed in the area, not in the control.
        control = new PictureWidget(area.get());
        control->setGeometry(50, 40, 100, 60);
        // Attaching after setGeometry makes the attachment bounds (50, 40, 100, 60), which
        // initialBounds and the reset item go back to.
        connect();
        keyTarget = new KeyTarget(area.get());
        // Placed well away from the control and its marks, so no mouse test touches it.
        keyTarget->setGeometry(300, 250, 20, 20);
        keyTarget->setFocusPolicy(Qt::StrongFocus);
        // Counts the control's own clicks, to check that the marks keep them while attached.
        QObject::connect(control, &PictureWidget::clicked, [this] { ++clicks; });
        area->show();
    }

    // Also called again after detaching, to attach fresh marks. Each callback checks that the
    // sender is the control.
    void connect()
    {
        marks = std::make_unique<CropMarks>(control);
        marks->onSizeChange = [this](QWidget *sender, int t, int l, int w, int h) {
            EXPECT_EQ(sender, control);
            notes.push_back({"size", t, l, w, h});
        };
        marks->onMove = [this](QWidget *sender, int t, int l, int w, int h) {
            EXPECT_EQ(sender, control);
            notes.push_back({"move", t, l, w, h});
        };
        marks->onAfterResize = [this](QWidget *sender) {
            EXPECT_EQ(sender, control);
            notes.push_back({"after"});
        };
        marks->onOriginalSize = [this](QWidget *sender) {
            EXPECT_EQ(sender, control);
            notes.push_back({"original"});
        };
    }

    void TearDown() override
    {
        // The marks go first, so they detach while the control and area they work on still exist.
        marks.reset();
        area.reset();
    }

    /// Presses the left button on @p widget at @p at.
    static void press(QWidget *widget, QPoint at) { QTest::mousePress(widget, Qt::LeftButton, {}, at); }
    /// Moves with the left button held; @p at in @p widget's coordinates as they are now.
    static void drag(QWidget *widget, QPoint at) { QTest::mouseMove(widget, at); }
    static void release(QWidget *widget, QPoint at) { QTest::mouseRelease(widget, Qt::LeftButton, {}, at); }

    // The event goes straight to keyTarget without giving it focus; whether the marks took it
    // shows in the geometry and in keyTarget->keys.
    void key(int code, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(keyTarget, &event);
    }

    std::unique_ptr<QWidget> area;
    PictureWidget *control = nullptr;
    KeyTarget *keyTarget = nullptr;
    std::unique_ptr<CropMarks> marks;
    std::vector<Note> notes;
    int clicks = 0;
};

TEST_F(MarksTest, MarksSitCentredOnTheCornersWithTheirCursors)
{
    // Corners (50, 40), (150, 40), (150, 100) and (50, 100), each less 3, centre the 7 x 7 marks;
    // tags run clockwise from top left.
    const QPoint expected[4] = {{47, 37}, {147, 37}, {147, 97}, {47, 97}};
    const Qt::CursorShape cursors[4] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                        Qt::SizeBDiagCursor};
    for (int tag = 0; tag < 4; ++tag) {
        QWidget *mark = marks->markPanel(tag);
        EXPECT_EQ(mark->parentWidget(), area.get());
        EXPECT_EQ(mark->geometry(), QRect(expected[tag], QSize(7, 7))) << "mark " << tag;
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->palette().color(QPalette::Window), QColor(255, 0, 0));
        EXPECT_EQ(mark->cursor().shape(), cursors[tag]);
    }
    EXPECT_EQ(control->cursor().shape(), Qt::SizeAllCursor);
    // The info panel spans the control's width at the area's origin and stays hidden until a drag
    // starts.
    EXPECT_EQ(marks->infoPanel()->geometry(), QRect(0, 0, 100, 16));
    EXPECT_FALSE(marks->infoPanel()->isVisible());
    EXPECT_EQ(marks->resetItem()->text(), "&Reset (Undo)");
    EXPECT_EQ(marks->originalSizeItem()->text(), "&Original Size");
    EXPECT_EQ(marks->marksMenu()->actions(),
              (QList<QAction *>{marks->resetItem(), marks->originalSizeItem()}));
}

TEST_F(MarksTest, DraggingTheBottomRightMarkResizesFromThatCorner)
{
    QWidget *mark = marks->markPanel(2);
    // (3, 3) is the centre of a 7 x 7 mark.
    press(mark, {3, 3});
    EXPECT_TRUE(marks->infoPanel()->isVisible());
    // Displacement (20, 5) from the press point gives 120 x 65; the mark follows to corner (170,
    // 105) less 3.
    drag(mark, {23, 8});
    EXPECT_EQ(control->geometry(), QRect(50, 40, 120, 65));
    EXPECT_EQ(marks->infoPanel()->text(), "w: 120, h: 65");
    EXPECT_EQ(mark->pos(), QPoint(167, 102));
    // The mark moved with the corner: the next displacement is measured from the press point again.
    drag(mark, {4, 3});
    EXPECT_EQ(control->geometry(), QRect(50, 40, 121, 65));
    EXPECT_EQ(notes, (std::vector<Note>{{"size", 40, 50, 120, 65}, {"size", 40, 50, 121, 65}}));
    release(mark, {4, 3});
    EXPECT_EQ(notes.back(), Note{"after"});
    // The release adds exactly one "after" note after the two size notes.
    EXPECT_EQ(notes.size(), 3u);
    EXPECT_FALSE(marks->infoPanel()->isVisible());
    // Moving without a button held changes nothing.
    drag(mark, {30, 30});
    EXPECT_EQ(control->geometry(), QRect(50, 40, 121, 65));
}

TEST_F(MarksTest, ResizingFromEachCornerKeepsTheOppositeCorner)
{
    struct Case {
        int tag;
        QPoint delta;
        QRect expected;
    };
    // Top left by (5, 6): left 55, top 46, width 95, height 54, so the right edge stays at 150 and
    // the bottom at 100.
    const Case cases[] = {
        {0, {5, 6}, QRect(55, 46, 95, 54)},
        {1, {5, 6}, QRect(50, 46, 105, 54)},
        {2, {-5, -6}, QRect(50, 40, 95, 54)},
        {3, {-5, -6}, QRect(45, 40, 105, 54)},
    };
    for (const Case &c : cases) {
        control->setGeometry(50, 40, 100, 60);
        // setBounds takes top before left: here y 40, x 50.
        marks->setBounds(40, 50, 100, 60); // places the marks again
        QWidget *mark = marks->markPanel(c.tag);
        press(mark, {3, 3});
        drag(mark, QPoint(3, 3) + c.delta);
        release(mark, QPoint(3, 3));
        EXPECT_EQ(control->geometry(), c.expected) << "mark " << c.tag;
    }
}

TEST_F(MarksTest, ShiftKeepsTheProportionOfTheDragStartFromEachCorner)
{
    // The control is 100 x 60 at (50, 40). With Shift the size follows the axis
    // the mouse went further along (relative to 100 x 60), the other axis keeps
    // the 5 : 3 proportion, and the opposite corner stays.
    struct Case {
        int tag;
        QPoint delta;
        QRect expected;
    };
    const Case cases[] = {
        {2, {30, 3}, QRect(50, 40, 130, 78)},   // width 130 leads: height 60 * 1.3
        {0, {-10, -30}, QRect(0, 10, 150, 90)}, // height 90 leads (1.5): width 150, right and bottom stay
        {1, {20, 10}, QRect(50, 28, 120, 72)},  // width 120 leads, the bottom edge stays at 100
        {3, {25, -6}, QRect(60, 40, 90, 54)}, // height 54 leads (0.9): width 90, the right edge stays at 150
        {2, {7, 0}, QRect(50, 40, 107, 64)},  // height 64.2 rounds to 64
        {2, {-95, -55}, QRect(50, 40, 100, 60)} // 8 x 5 would be below the minimum: no change
    };
    for (const Case &c : cases) {
        control->setGeometry(50, 40, 100, 60);
        marks->setBounds(40, 50, 100, 60);
        QWidget *mark = marks->markPanel(c.tag);
        press(mark, {3, 3});
        const QPoint at = QPoint(3, 3) + c.delta;
        // The event is built by hand because QTest::mouseMove takes no modifiers; Shift goes in
        // the modifiers and the held left button in the buttons.
        QMouseEvent move(QEvent::MouseMove, at, mark->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::ShiftModifier);
        QApplication::sendEvent(mark, &move);
        EXPECT_EQ(control->geometry(), c.expected)
            << "mark " << c.tag << " by " << c.delta.x() << "," << c.delta.y();
        release(mark, at);
    }
    // Without Shift the same drag changes each axis on its own.
    control->setGeometry(50, 40, 100, 60);
    marks->setBounds(40, 50, 100, 60);
    press(marks->markPanel(2), {3, 3});
    drag(marks->markPanel(2), {33, 6});
    // Displacement (30, 3) without Shift gives 130 x 63, not 130 x 78.
    EXPECT_EQ(control->geometry(), QRect(50, 40, 130, 63));
    release(marks->markPanel(2), {3, 3});
}

TEST_F(MarksTest, TopLeftDragRefusesWidthNineAndKeepsTheLastWidthAndRightEdge)
{
    QWidget *mark = marks->markPanel(0);
    press(mark, {3, 3});
    // Dragging 80 right gives width 20 with the left edge at 130.
    drag(mark, {3 + 80, 3});
    EXPECT_EQ(control->geometry(), QRect(130, 40, 20, 60));
    drag(mark, {3 + 11, 3}); // width would be 9
    EXPECT_EQ(control->geometry(), QRect(130, 40, 20, 60));
    drag(mark, {3 + 200, 3}); // negative width is refused too
    EXPECT_EQ(control->geometry(), QRect(130, 40, 20, 60));
    // Width 150 - 140 = 10 and height 60 - 50 = 10 both meet the minimum, so the top becomes 90.
    drag(mark, {3 + 10, 3 + 50}); // width 10 passes; height would be 10 and passes
    EXPECT_EQ(control->geometry(), QRect(140, 90, 10, 10));
    EXPECT_EQ(control->x() + control->width(), 150);
    release(mark, {3, 3});
}

TEST_F(MarksTest, AtTheLargestSizeADraggedMarkKeepsTheOppositeCorner)
{
    // A control 4 pixels short of the largest size on both axes, its dragged
    // corner at (200, 150) inside the area; the drag goes 10 pixels outward,
    // then 30 more. The size stops at the largest, the opposite corner stays.
    const int most = CropMarks::MaximumSize;
    const int side = most - 4;
    const QPoint corner(200, 150);
    struct Case {
        int tag;
        bool shift;
        QPoint outward; // the direction away from the opposite corner
    };
    const Case cases[] = {{0, false, {-1, -1}}, {1, false, {1, -1}}, {2, false, {1, 1}}, {3, false, {-1, 1}},
                          {0, true, {-1, -1}},  {2, true, {1, 1}},   {3, true, {-1, 1}}};
    for (const Case &c : cases) {
        const bool leftMoves = c.tag == 0 || c.tag == 3;
        const bool topMoves = c.tag == 0 || c.tag == 1;
        const QRect start(leftMoves ? corner.x() : corner.x() - side,
                          topMoves ? corner.y() : corner.y() - side, side, side);
        // Starts 4 pixels short of the largest size, with the dragged corner at (200, 150).
        marks->setBounds(start.y(), start.x(), side, side);
        ASSERT_EQ(control->geometry(), start);
        // right() and bottom() are the last pixel inside the rectangle, so + 1 gives the far edge.
        const QPoint opposite(leftMoves ? start.right() + 1 : start.x(),
                              topMoves ? start.bottom() + 1 : start.y());
        const QRect expected(leftMoves ? opposite.x() - most : opposite.x(),
                             topMoves ? opposite.y() - most : opposite.y(), most, most);
        QWidget *mark = marks->markPanel(c.tag);
        press(mark, {3, 3});
        for (const int distance : {10, 30}) {
            // The mouse goes 10 and then 30 pixels outward from the press point, both beyond the 4
            // pixels of room; the geometry must be the same after each.
            const QPoint at = QPoint(3, 3) + c.outward * distance;
            QMouseEvent move(QEvent::MouseMove, at, mark->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             c.shift ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::sendEvent(mark, &move);
            EXPECT_EQ(control->geometry(), expected)
                << "mark " << c.tag << (c.shift ? " with Shift" : "") << ", " << distance << " outward";
        }
        release(mark, {3, 3});
    }
    // Keys and setBounds stop at the largest size too; the left and top stay.
    marks->setBounds(40, 50, most, most);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(control->geometry(), QRect(50, 40, most, most));
    // Unlike a width below the minimum, an oversized width is cut down to the largest size rather
    // than refused.
    marks->setBounds(40, 50, most + 500, 60);
    EXPECT_EQ(control->geometry(), QRect(50, 40, most, 60));
}

TEST_F(MarksTest, DiagonalMoveGivesTwoMovesHorizontalFirst)
{
    press(control, {10, 10});
    // Displacement (3, 4) comes as one move with left 53, then one with top 44 as well.
    drag(control, {13, 14});
    EXPECT_EQ(notes, (std::vector<Note>{{"move", 40, 53, 100, 60}, {"move", 44, 53, 100, 60}}));
    EXPECT_EQ(control->geometry(), QRect(53, 44, 100, 60));
    EXPECT_EQ(marks->infoPanel()->text(), "x: 53, y: 44");
    // (53, 44) less 3: the marks follow a moved control.
    EXPECT_EQ(marks->markPanel(0)->pos(), QPoint(50, 41));
    release(control, {10, 10});
    EXPECT_EQ(notes.back(), Note{"after"});
    // The test's own message states why clicks must stay at zero here.
    EXPECT_EQ(clicks, 0) << "a click on the marked control must not reach its own handler";
}

TEST_F(MarksTest, KeysSizeAndMoveByOnePixel)
{
    struct Case {
        const char *name;
        QRect start;
        int key;
        Qt::KeyboardModifiers modifiers;
        QRect expected;
        std::vector<QString> kinds;
    };
    // The expected kinds show the rules: Shift sizes and Ctrl moves, and every key ends with an
    // "after". At the minimum width only the "after" comes. With both modifiers, the size change
    // (height 61) comes before the move (top 41), each with its own "after".
    const Case cases[] = {
        {"Shift+Right widens 10 to 11",
         {50, 40, 10, 60},
         Qt::Key_Right,
         Qt::ShiftModifier,
         {50, 40, 11, 60},
         {"size", "after"}},
        {"Shift+Left at 10 only ends the change",
         {50, 40, 10, 60},
         Qt::Key_Left,
         Qt::ShiftModifier,
         {50, 40, 10, 60},
         {"after"}},
        {"Shift+Up", {50, 40, 100, 60}, Qt::Key_Up, Qt::ShiftModifier, {50, 40, 100, 59}, {"size", "after"}},
        {"Ctrl+Left",
         {50, 40, 100, 60},
         Qt::Key_Left,
         Qt::ControlModifier,
         {49, 40, 100, 60},
         {"move", "after"}},
        {"Ctrl+Up", {50, 40, 100, 60}, Qt::Key_Up, Qt::ControlModifier, {50, 39, 100, 60}, {"move", "after"}},
        {"Ctrl+Shift+Down",
         {50, 40, 100, 60},
         Qt::Key_Down,
         Qt::ShiftModifier | Qt::ControlModifier,
         {50, 41, 100, 61},
         {"size", "after", "move", "after"}},
    };
    for (const Case &c : cases) {
        marks->setBounds(c.start.y(), c.start.x(), c.start.width(), c.start.height());
        notes.clear();
        keyTarget->keys.clear();
        key(c.key, c.modifiers);
        EXPECT_EQ(control->geometry(), c.expected) << c.name;
        std::vector<QString> kinds;
        for (const Note &note : notes)
            kinds.push_back(note.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_TRUE(keyTarget->keys.empty()) << c.name << ": a handled key must not reach the focused widget";
    }
}

TEST_F(MarksTest, KeysAndClicksTravelTheRealRouteToTheFocusedWidget)
{
    keyTarget->setFocus();
    // With real focus the marks still see Shift+Right sent to the focused widget.
    QTest::keyClick(keyTarget, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(control->width(), 101);
    EXPECT_TRUE(keyTarget->keys.empty());
    QTest::keyClick(keyTarget, Qt::Key_Right);
    QTest::keyClick(keyTarget, Qt::Key_A, Qt::ShiftModifier);
    // Plain Right and Shift+A are not taken, so the marks take only arrow keys held with Shift or
    // Ctrl.
    EXPECT_EQ(keyTarget->keys, (std::vector<int>{Qt::Key_Right, Qt::Key_A}));
    EXPECT_EQ(control->geometry(), QRect(50, 40, 101, 60));
}

TEST_F(MarksTest, ResetGivesBackTheAttachmentBoundsWithoutEndingAChange)
{
    EXPECT_EQ(marks->initialBounds(), QRect(50, 40, 100, 60));
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    press(control, {5, 5});
    drag(control, {25, 5});
    release(control, {25, 5});
    // Shift+Right made width 101, Ctrl+Down top 41, and the 20-pixel drag left 70.
    ASSERT_EQ(control->geometry(), QRect(70, 41, 101, 60));
    notes.clear();
    marks->resetItem()->trigger();
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 60));
    // A single size note and no "after": reset does not end a change.
    EXPECT_EQ(notes, (std::vector<Note>{{"size", 40, 50, 100, 60}}));
    EXPECT_EQ(marks->markPanel(2)->pos(), QPoint(147, 97));

    // Only the position differs: a move notification.
    press(control, {5, 5});
    drag(control, {8, 5});
    release(control, {8, 5});
    notes.clear();
    marks->resetItem()->trigger();
    // A 3-pixel drag back leaves only the position different, so reset gives a move note.
    EXPECT_EQ(notes, (std::vector<Note>{{"move", 40, 50, 100, 60}}));
}

TEST_F(MarksTest, OriginalSizeOnlyNotifies)
{
    marks->originalSizeItem()->trigger();
    // The marks only notify; choosing the original size is left to whoever listens.
    EXPECT_EQ(notes, (std::vector<Note>{{"original"}}));
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 60));
}

TEST_F(MarksTest, ContextMenuOnTheControlShowsTheMarksMenu)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control, &event);
    EXPECT_TRUE(marks->marksMenu()->isVisible());
    // Hidden so the popup does not stay open past the test.
    marks->marksMenu()->hide();
}

TEST_F(MarksTest, SetBoundsTakesTopLeftWidthHeightAndAppliesTheMinimumRule)
{
    marks->setBounds(40, 50, 100, 60);
    // Setting unchanged bounds still ends a change, with only an "after".
    EXPECT_EQ(notes, (std::vector<Note>{{"after"}}));
    notes.clear();
    marks->setBounds(10, 20, 30, 40);
    EXPECT_EQ(control->geometry(), QRect(20, 10, 30, 40));
    EXPECT_EQ(notes, (std::vector<Note>{{"size", 10, 20, 30, 40}, {"after"}}));
    notes.clear();
    marks->setBounds(11, 21, 9, 50); // width refused (keeps left 20), height taken
    // A refused width keeps the left edge too (20, not 21), while the height 50 and top 11 are
    // taken together.
    EXPECT_EQ(control->geometry(), QRect(20, 11, 30, 50));
    marks->setBounds(12, 22, 35, -5); // negative height refused (keeps top 11)
    // Here the width 35 and left 22 are taken, and the refused height keeps top 11.
    EXPECT_EQ(control->geometry(), QRect(22, 11, 35, 50));
}

TEST_F(MarksTest, DetachingGivesTheControlBackItsClicksAndTheArrowCursor)
{
    QTest::mouseClick(control, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicks, 0);
    QPointer<QWidget> mark = marks->markPanel(1);
    QPointer<QLabel> info = marks->infoPanel();
    marks.reset();
    // Detaching deletes the mark and info panels, which QPointer reports as null.
    EXPECT_TRUE(mark.isNull());
    EXPECT_TRUE(info.isNull());
    EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(control, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicks, 1);
    // The keys are no longer taken.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(control->geometry(), QRect(50, 40, 100, 60));
    EXPECT_EQ(keyTarget->keys, (std::vector<int>{Qt::Key_Right}));
    // Attaching again starts from the current bounds.
    control->setGeometry(60, 50, 30, 30);
    connect();
    // Fresh marks take the bounds at attachment, not those of the first attachment.
    EXPECT_EQ(marks->initialBounds(), QRect(60, 50, 30, 30));
    EXPECT_EQ(control->cursor().shape(), Qt::SizeAllCursor);
}

} // namespace
