// The Add Picture dialog on a picture: layout, placement, fields and Apply.

#include "addpicture/addfixture.h"

namespace vistrel::test {
namespace {
// Checks the fixed layout and the starting placement. Every expected position below follows from a
// 256 x 64 target window centred in a 653 x 476 client area, with the first picture stretched to
// exactly that window.
TEST_F(AddDialogTest, ShowsTheLayoutAndPutsThePictureOverTheTargetWindow)
{
    AddPictureDialog &d = open(save("p.bmp", patternPicture(400, 200)));
    EXPECT_EQ(d.windowTitle(), "Add Picture");
    // 653 x 557 with the adjustment bar's height on top.
    EXPECT_EQ(d.size(), QSize(653, 557 + 52));
    EXPECT_EQ(d.property("helpTopic").toInt(), 322);
    EXPECT_EQ(background(&d), QColor(0xCA, 0xE4, 0xFF));
    EXPECT_EQ(background(d.bottomPanel), QColor(0xBF, 0xDF, 0xFF));
    EXPECT_EQ(d.bottomPanel->height(), 81);
    EXPECT_EQ(d.rightPanel->width(), 198);
    EXPECT_EQ(d.previewStrip->text(), "Preview (Cropping) Control");
    EXPECT_EQ(background(d.previewStrip), QColor(0x00, 0x80, 0xFF));
    EXPECT_EQ(d.previewStrip->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(d.completeStrip->text(), "Complete");
    EXPECT_FALSE(d.movieBar->isVisible());
    EXPECT_FALSE(d.movieBar->isEnabled());

    struct Hint {
        QWidget *widget;
        const char *hint;
    };
    const Hint hints[] = {{d.xField, "set left"},
                          {d.yField, "set top"},
                          {d.widthField, "set width"},
                          {d.heightField, "set height"},
                          {d.keepProportionsBox, "enable/disable proportional resize"},
                          {d.setButton, "apply size and position changes"},
                          {d.cancelButton, "abort adding image(s)"},
                          {d.applyButton, "add image(s) to the kbm now"}};
    for (const Hint &h : hints)
        EXPECT_EQ(h.widget->toolTip(), h.hint);
    EXPECT_EQ(d.setButton->text(), "&Set");
    EXPECT_EQ(d.cancelButton->text(), "&Cancel");
    EXPECT_EQ(d.applyButton->text(), "&Apply");
    EXPECT_TRUE(d.applyButton->isDefault());
    EXPECT_EQ(d.xField->geometry(), QRect(24, 24, 73, 22));
    EXPECT_EQ(d.applyButton->geometry(), QRect(109, 36, 81, 25));

    // clientArea is 653 x 476: the target window starts at ((653-256)/2, (476-64)/2).
    EXPECT_EQ(d.gridWidget->size(), QSize(653, 476));
    // With integer division, (653 - 256) / 2 is 198 and (476 - 64) / 2 is 206. This is the target
    // origin that later tests add to X and Y.
    EXPECT_EQ(d.pictureWidget->geometry(), QRect(198, 206, TW, TH));
    ASSERT_NE(d.marks(), nullptr);
    // X and Y count from the target window's upper left corner.
    EXPECT_EQ(d.xField->value(), 0);
    EXPECT_EQ(d.yField->value(), 0);
    EXPECT_EQ(d.widthField->value(), TW);
    EXPECT_EQ(d.heightField->value(), TH);
    EXPECT_TRUE(d.xField->isEnabled());
    EXPECT_TRUE(d.setButton->isEnabled());
    EXPECT_TRUE(d.keepProportionsBox->isEnabled());
    EXPECT_FALSE(d.keepProportionsBox->isChecked());

    // The guides touch the target window from outside.
    EXPECT_EQ(d.guides[0], QLine(0, 205, 653, 205));
    EXPECT_EQ(d.guides[1], QLine(0, 270, 653, 270));
    EXPECT_EQ(d.guides[2], QLine(197, 0, 197, 476));
    EXPECT_EQ(d.guides[3], QLine(454, 0, 454, 476));
    const QImage grid = d.gridWidget->picture();
    ASSERT_EQ(grid.size(), QSize(653, 476));
    // Light grey at a guide's first pixel and white inside the window show that the guides are
    // drawn dashed over a white target area.
    EXPECT_EQ(grid.pixel(0, 205), qRgb(0xC0, 0xC0, 0xC0)); // a dash starts each guide
    EXPECT_EQ(grid.pixel(197, 0), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grid.pixel(300, 240), qRgb(255, 255, 255)); // inside the target window
}

// Despite the name, the d.pcx case holds BMP data and still loads. A broken JPEG, a path that was
// never written and a text file all fail with the same message.
TEST_F(AddDialogTest, ChoosePictureTestLoadsByExtension)
{
    const QImage picture = patternPicture(40, 30);
    const QString bmp = save("a.bmp", picture);
    const QString jpg = save("b.jpg", picture, "JPEG");
    const QString jpeg = save("c.JPEG", picture, "JPEG");
    const QString bmpAsPcx = save("d.pcx", picture, "BMP");
    const QString pcxPath = dir.filePath("e.pcx");
    {
        QFile file(pcxPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(realPcx(8, 4));
    }
    const QString brokenJpg = dir.filePath("f.jpg");
    {
        QFile file(brokenJpg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a jpeg at all");
    }
    const QString typed = dir.filePath("never-written.png");
    const QString text = dir.filePath("notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a name typed by hand");
    }

    struct Case {
        QString path;
        bool result;
    };
    const Case cases[] = {{bmp, true},     {jpg, true},        {jpeg, true},   {bmpAsPcx, true},
                          {pcxPath, true}, {brokenJpg, false}, {typed, false}, {text, false}};
    for (const Case &c : cases) {
        messages.clear();
        // Each pushed path answers the next file request. choosePicture makes exactly one request
        // per call, so every case consumes its own path.
        dialogs.push(c.path);
        const ChosenPicture chosen = choosePicture(nullptr);
        EXPECT_EQ(!chosen.picture.isNull(), c.result) << c.path.toStdString();
        EXPECT_EQ(chosen.path, c.path);
        // The caller shows the error; choosing shows nothing itself.
        EXPECT_TRUE(messages.shown.empty()) << c.path.toStdString();
        if (c.result)
            EXPECT_TRUE(chosen.error.isEmpty()) << c.path.toStdString();
        else
            EXPECT_EQ(chosen.error, "Could not load selected image. It probably is corrupt.");
    }
    // The filter string alternates descriptions and patterns. Index 0 is the "All pictures"
    // description and index 1 its patterns, so mid(2, 8) covers the next four pairs.
    ASSERT_FALSE(dialogs.asked.empty());
    // "All pictures" first, then the bitmap and JPEG entries, then further formats.
    const QStringList filter = dialogs.asked[0].request.filter.split('|');
    ASSERT_GE(filter.size(), 10);
    EXPECT_TRUE(filter[0].startsWith("All pictures (")) << filter[0].toStdString();
    EXPECT_EQ(filter.mid(2, 8),
              (QStringList{"PCX Image (*.pcx)", "*.pcx", "Bitmaps (*.bmp)", "*.bmp", "JPEG-Graphic (*.jpg)",
                           "*.jpg", "JPEG-Graphic (*.jpeg)", "*.jpeg"}));
    EXPECT_FALSE(dialogs.asked[0].save);

    // Cancel: no path, no picture, no error, nothing shown.
    messages.clear();
    // No path is queued any more, and the result comes back with an empty path, which
    // choosePicture treats like a cancelled file dialog.
    const ChosenPicture cancelled = choosePicture(nullptr);
    EXPECT_TRUE(cancelled.path.isEmpty());
    EXPECT_TRUE(cancelled.picture.isNull());
    EXPECT_TRUE(cancelled.error.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

// The file holds BMP data under a .pcx name. A null sourcePicture would fail the size check, so
// this shows it was read.
TEST_F(AddDialogTest, ABmpNamedPcxIsUsedAsTheSource)
{
    const QImage picture = patternPicture(300, 100);
    AddPictureDialog &d = open(save("renamed.pcx", picture, "BMP"));
    EXPECT_EQ(d.sourcePicture.size(), QSize(300, 100));
    const auto frames = apply();
    ASSERT_TRUE(frames);
    // Apply without any placement change stretches the whole picture to the frame. 400 x 200
    // becomes 256 x 64, so the proportion is not kept.
    EXPECT_EQ(frames->at(0), resample(picture, QSize(TW, TH)));
}

TEST_F(AddDialogTest, ApplyRightAwayGivesTheWholePictureScaledToTheFrame)
{
    const QImage picture = patternPicture(400, 200);
    open(save("p.bmp", picture));
    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 1);
    EXPECT_EQ(frames->at(0).size(), QSize(TW, TH));
    EXPECT_EQ(frames->at(0), resample(picture, QSize(TW, TH)));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dialog->marks(), nullptr) << "closing releases the marks";
}

TEST_F(AddDialogTest, CancelCapturesNothing)
{
    open(save("p.bmp", patternPicture(400, 200)));
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->takeFrames(), nullptr);
}

// Original Size keeps the upper left corner on the target origin (198, 206) and sets the picture's
// own 400 x 200 size. The frame is therefore the first 256 x 64 pixels, copied unscaled.
TEST_F(AddDialogTest, OriginalSizeThenApplyGivesTheUpperLeftPixelsUnscaled)
{
    const QImage picture = patternPicture(400, 200);
    AddPictureDialog &d = open(save("p.bmp", picture));
    d.marks()->originalSizeItem()->trigger();
    EXPECT_EQ(d.pictureWidget->geometry(), QRect(198, 206, 400, 200));
    EXPECT_EQ(d.widthField->value(), 400);
    EXPECT_EQ(d.heightField->value(), 200);
    const auto frames = apply();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->at(0), picture.copy(0, 0, TW, TH));
}

// 10 is the smallest accepted side here. Each refused case also changes X and Y to 100, and the
// unchanged geometry shows that the whole Set is dropped, not only the size.
TEST_F(AddDialogTest, SetAcceptsTenAndRefusesNine)
{
    AddPictureDialog &d = open(save("p.bmp", patternPicture(400, 200)));
    setFields(0, 0, 10, 10);
    EXPECT_EQ(d.pictureWidget->geometry(), QRect(198, 206, 10, 10))
        << "Set with X and Y unchanged changes only the size";
    EXPECT_TRUE(messages.shown.empty());

    struct Case {
        int w, h;
    };
    for (const Case c : {Case{9, 50}, Case{50, 9}, Case{-20, 50}}) {
        messages.clear();
        setFields(100, 100, c.w, c.h);
        EXPECT_EQ(d.pictureWidget->geometry(), QRect(198, 206, 10, 10));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.shown[0].text, "Please set H and W values higher than 19 pixels!");
    }

    messages.clear();
    setFields(20, 30, 120, 40);
    // X and Y are offsets from the target origin, so (20, 30) puts the widget at (218, 236). The
    // preview picture is rebuilt at the new 120 x 40.
    EXPECT_EQ(d.pictureWidget->geometry(), QRect(198 + 20, 206 + 30, 120, 40));
    EXPECT_EQ(d.placement(), QRect(20, 30, 120, 40));
    EXPECT_EQ(d.pictureWidget->picture().size(), QSize(120, 40));
    EXPECT_TRUE(messages.shown.empty());
}

// Return in a spin box performs Set but does not reach the default Apply button. The dialog stays
// open and no frames are taken.
TEST_F(AddDialogTest, EnterInAFieldSetsWithoutClosingTheDialog)
{
    AddPictureDialog &d = open(save("p.bmp", patternPicture(400, 200)));
    d.widthField->setValue(50);
    QTest::keyClick(d.widthField, Qt::Key_Return);
    EXPECT_EQ(d.pictureWidget->width(), 50);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.takeFrames(), nullptr);
}

// The ratio comes from lastWidth and lastHeight, which the last Set makes 300 and 100, so W / H is
// 3. The other field is rounded, not truncated.
TEST_F(AddDialogTest, ProportionalFieldsFollowTheRatioOfTheLastSize)
{
    AddPictureDialog &d = open(save("p.bmp", patternPicture(400, 200)));
    setFields(0, 0, 300, 100);
    ASSERT_EQ(d.lastWidth, 300);
    ASSERT_EQ(d.lastHeight, 100);
    QTest::mouseClick(d.keepProportionsBox, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(d.keepProportionsBox->isChecked());

    d.widthField->stepUp();
    // 301 / 3 = 100.33 rounds to 100, so H does not change and W keeps 301.
    EXPECT_EQ(d.widthField->value(), 301);
    EXPECT_EQ(d.heightField->value(), 100);
    d.widthField->stepUp(); // 302 gives H 101, which gives W 303
    EXPECT_EQ(d.widthField->value(), 303);
    EXPECT_EQ(d.heightField->value(), 101);
    EXPECT_EQ(d.pictureWidget->size(), QSize(300, 100)) << "nothing moves until Set";
    QTest::keyClick(d.heightField, Qt::Key_Up);
    EXPECT_EQ(d.heightField->value(), 102);
    EXPECT_EQ(d.widthField->value(), 306);

    // Unticking breaks the coupling: W steps on and H stays at 102.
    QTest::mouseClick(d.keepProportionsBox, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(d.keepProportionsBox->isChecked());
    d.widthField->stepUp();
    EXPECT_EQ(d.heightField->value(), 102);
}

TEST_F(AddDialogTest, TypedSizesAreTakenWhenTheTypingEnds)
{
    // The picture was last set to 300 x 100. A size typed into W or H counts
    // when Enter is pressed (which also sets) or the field is left; with Keep
    // proportions ticked it then sets the other side and itself stays as typed.
    enum class End { Enter, Leave };
    struct Case {
        const char *name;
        bool keepProportions;
        bool typeWidth;
        const char *typed;
        End end;
        QSize fields;  // W and H afterwards
        QSize picture; // the picture's size afterwards
    };
    // In the 302 case H becomes 101 (302 / 3 = 100.67 rounded), yet W stays as typed instead of
    // being pushed back to 303 as stepping does. The Leave cases change the fields but keep the
    // picture at 300 x 100, because only Enter sets.
    const Case cases[] = {
        {"W, Enter", true, true, "150", End::Enter, {150, 50}, {150, 50}},
        {"W, leaving the field", true, true, "150", End::Leave, {150, 50}, {300, 100}},
        {"H, Enter", true, false, "40", End::Enter, {120, 40}, {120, 40}},
        {"H, leaving the field", true, false, "40", End::Leave, {120, 40}, {300, 100}},
        {"W 302 stays as typed", true, true, "302", End::Leave, {302, 101}, {300, 100}},
        {"unticked, W alone", false, true, "150", End::Enter, {150, 100}, {150, 100}},
        {"unticked, H alone", false, false, "40", End::Leave, {300, 40}, {300, 100}},
    };
    for (const Case &c : cases) {
        AddPictureDialog &d = open(save("p.bmp", patternPicture(400, 200)));
        // Focus, and with it the focus-out that ends typing in the Leave cases, only happens in an
        // active window, hence the wait before typing.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d)) << c.name;
        setFields(0, 0, 300, 100);
        if (c.keepProportions)
            QTest::mouseClick(d.keepProportionsBox, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_EQ(d.keepProportionsBox->isChecked(), c.keepProportions) << c.name;
        QSpinBox *field = c.typeWidth ? d.widthField : d.heightField;
        field->setFocus();
        ASSERT_TRUE(field->hasFocus()) << c.name;
        // Selecting all makes the typed digits replace 300 or 100 instead of being appended to
        // them.
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.typed) << c.name << ": typing is taken in";
        // While typing, the spin box value keeps the old number, so Keep proportions has nothing
        // to follow yet.
        EXPECT_EQ(d.widthField->value(), 300) << c.name << ": nothing follows a half-typed size";
        EXPECT_EQ(d.heightField->value(), 100) << c.name;
        if (c.end == End::Enter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            d.xField->setFocus();
        EXPECT_EQ(QSize(d.widthField->value(), d.heightField->value()), c.fields) << c.name;
        EXPECT_EQ(d.pictureWidget->size(), c.picture) << c.name;
        EXPECT_TRUE(d.isVisible()) << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name;
    }
}

TEST_F(AddDialogTest, ResizingTheDialogMovesThePictureWithTheTargetWindow)
{
    // A portrait photo filled over the target window, then the dialog made
    // larger, maximised, smaller and normal again: the picture keeps its place
    // over the target window, the fields keep their numbers, and Apply cuts
    // what was shown before.
    const QImage picture = patternPicture(300, 400);
    AddPictureDialog &d = open(save("portrait.png", picture, "PNG"));
    // Reset (Undo) after a resize gives back the place of attachment over the target window.
    d.resize(900, 700);
    QCoreApplication::processEvents();
    setFields(-40, -30, 120, 90);
    d.marks()->resetItem()->trigger();
    EXPECT_EQ(d.placement(), QRect(0, 0, TW, TH));

    // Fill scales by max(256 / 300, 64 / 400) = 0.853, so 400 becomes 341.33, rounded to 341. Then
    // (64 - 341) / 2 truncates towards zero to -138.
    QTest::mouseClick(d.fillButton, Qt::LeftButton);
    const QRect filled(0, (TH - 341) / 2, TW, 341); // 300 x 400 scaled by 256 / 300
    ASSERT_EQ(d.placement(), filled);

    struct Step {
        const char *name;
        QSize size; // empty: maximised
    };
    const Step steps[] = {
        {"enlarged", {1100, 900}}, {"maximised", {}}, {"smaller", {500, 400}}, {"as at first", {653, 557}}};
    for (const Step &step : steps) {
        // An empty size stands for the maximised step. showNormal before each resize leaves the
        // maximised state, or resize would have no visible effect.
        if (step.size.isEmpty()) {
            d.showMaximized();
        } else {
            d.showNormal();
            d.resize(step.size);
        }
        QCoreApplication::processEvents();
        // The grid must have followed the client area before the origin and guides are compared,
        // since both are derived from the grid's size.
        ASSERT_EQ(d.gridWidget->size(), d.clientArea->size()) << step.name;
        const QPoint origin = d.targetOrigin();
        // The placement is stored relative to the target origin, so only the widget geometry and
        // the marks shift with the origin. The fields keep their numbers.
        EXPECT_EQ(origin, CropGeometry::targetOrigin(d.gridWidget->size(), QSize(TW, TH))) << step.name;
        EXPECT_EQ(d.guides[2], QLine(origin.x() - 1, 0, origin.x() - 1, d.gridWidget->height())) << step.name;
        EXPECT_EQ(d.placement(), filled) << step.name;
        EXPECT_EQ(d.pictureWidget->geometry(), filled.translated(origin)) << step.name;
        // Mark 0 sits 3 pixels up and left of the picture's upper left corner, so it moves with
        // the picture on each resize.
        EXPECT_EQ(d.marks()->markPanel(0)->pos(), origin + filled.topLeft() - QPoint(3, 3)) << step.name;
        EXPECT_EQ(QRect(d.xField->value(), d.yField->value(), d.widthField->value(), d.heightField->value()),
                  filled)
            << step.name;
    }
    // Without the marks the picture moves along too.
    QTest::mouseClick(d.gridWidget, Qt::LeftButton, {}, QPoint(2, 2));
    // With the marks released, the placement is still kept relative to the target window.
    ASSERT_EQ(d.marks(), nullptr);
    d.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.placement(), filled);

    const auto frames = apply();
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 1);
    // The frame is cut from the filled placement, whatever the dialog's size was in between.
    EXPECT_EQ(frames->at(0), CropGeometry::placeOnFrame(picture, filled, QSize(TW, TH)));
}

// Mark 2 grows both sides. Dragging it from (3, 3) to (23, 8) adds (20, 5), so 256 x 64 becomes
// 276 x 69, and lastWidth follows the drag as it would a Set.
TEST_F(AddDialogTest, DraggingAMarkUpdatesTheFieldsAndThePreview)
{
    AddPictureDialog &d = open(save("p.bmp", patternPicture(400, 200)));
    QWidget *mark = d.marks()->markPanel(2);
    QTest::mousePress(mark, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(mark, QPoint(23, 8));
    QTest::mouseRelease(mark, Qt::LeftButton, {}, QPoint(23, 8));
    EXPECT_EQ(d.widthField->value(), 276);
    EXPECT_EQ(d.heightField->value(), 69);
    EXPECT_EQ(d.lastWidth, 276);
    EXPECT_EQ(d.pictureWidget->picture().size(), QSize(276, 69));
    // Dragging the picture from (5, 5) to (2, 9) moves it by (-3, 4), which the X and Y fields
    // then show.
    QTest::mousePress(d.pictureWidget, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(d.pictureWidget, QPoint(2, 9));
    QTest::mouseRelease(d.pictureWidget, Qt::LeftButton, {}, QPoint(2, 9));
    EXPECT_EQ(d.xField->value(), -3);
    EXPECT_EQ(d.yField->value(), 4);
    // Shift+Right in a field goes to the marks, not to the field.
    QTest::keyClick(d.xField, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(d.widthField->value(), 277);
    EXPECT_EQ(d.xField->value(), -3);
    EXPECT_EQ(d.pictureWidget->picture().size(), QSize(277, 69));
}

// Releasing the marks clears and disables the fields and resets lastWidth. Clicking the picture
// again rebuilds the fields from the placement, which stays at (100, 120, 200, 50) throughout.
TEST_F(AddDialogTest, ClickingTheGridReleasesTheMarksAndThePictureBringsThemBack)
{
    AddPictureDialog &d = open(save("p.bmp", patternPicture(400, 200)));
    setFields(100, 120, 200, 50);
    QTest::mouseClick(d.keepProportionsBox, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(d.gridWidget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(d.marks(), nullptr);
    for (QSpinBox *spin : {d.xField, d.yField, d.widthField, d.heightField}) {
        EXPECT_EQ(spin->value(), 0);
        EXPECT_FALSE(spin->isEnabled());
    }
    EXPECT_EQ(d.lastWidth, 0);
    EXPECT_FALSE(d.setButton->isEnabled());
    EXPECT_FALSE(d.keepProportionsBox->isEnabled());
    EXPECT_TRUE(d.keepProportionsBox->isChecked()) << "the tick stays";
    // Without marks, the picture shows the arrow until the pointer moves over it, then the
    // pointing hand to offer re-selection.
    EXPECT_EQ(d.pictureWidget->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(d.pictureWidget, QPoint(6, 6));
    d.pictureMouseMoved(); // the offscreen platform moves no real pointer
    EXPECT_EQ(d.pictureWidget->cursor().shape(), Qt::PointingHandCursor);

    // The first click on the unmarked picture brings the marks back and refills all four fields
    // and lastWidth and lastHeight from the kept placement.
    QTest::mouseClick(d.pictureWidget, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(d.marks(), nullptr);
    EXPECT_EQ(d.xField->value(), 100);
    EXPECT_EQ(d.yField->value(), 120);
    EXPECT_EQ(d.widthField->value(), 200);
    EXPECT_EQ(d.heightField->value(), 50);
    EXPECT_EQ(d.lastWidth, 200);
    EXPECT_EQ(d.lastHeight, 50);
    EXPECT_TRUE(d.setButton->isEnabled());
    // A second click on the marked picture is the marks' own: they stay.
    QTest::mouseClick(d.pictureWidget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(d.marks(), nullptr);
}

} // namespace
} // namespace vistrel::test
