/*
 * Builds the placement panel: the X, Y, W and H spin boxes, the Keep proportions check box, the
 * Set, Fit, Fill and Auto buttons, and a bracket of thin black lines that joins W and H to the
 * check box and to Set. Every control is set at a fixed position on the panel; the panel connects
 * none of them. The size fields accept a value only when typing ends.
 */
#include "addpicture/placementpanel.h"

#include "addpicture/dialogparts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vistrel {

namespace {

/// A 2-pixel line of the bracket between the size fields, the check box and Set.
void makeLine(QWidget *parent, QRect bounds)
{
    auto *line = new QFrame(parent);
    line->setGeometry(bounds);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
}

QSpinBox *makeSpin(QWidget *parent, QPoint at, const QString &hint, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    // Every field is 73 by 22, so a field at x 128 ends at 201, where the bracket starts.
    spin->setGeometry(QRect(at, QSize(73, 22)));
    spin->setRange(minimum, maximum);
    spin->setValue(0);
    // Every field starts at 0 and disabled.
    spin->setEnabled(false);
    setHint(spin, hint);
    return spin;
}

} // namespace

PlacementPanel::PlacementPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("leftPanel"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DialogColor);
    setPalette(palette);
    setHint(this, QStringLiteral("Target Cropping Bar"));
    auto *leftLayout = new QVBoxLayout(this);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    previewStrip = makeStrip(this, QStringLiteral("Preview (Cropping) Control"), "previewStrip", true);
    leftLayout->addWidget(previewStrip);
    leftLayout->addStretch(1);
    buildFields();
    buildButtons();
}

void PlacementPanel::buildFields()
{
    xLabel = makeLabel(this, QStringLiteral("X:"), {8, 24});
    yLabel = makeLabel(this, QStringLiteral("Y:"), {8, 48});
    // X and Y may lie up to MaxPictureOffset on either side of the target window's corner.
    xField = makeSpin(this, {24, 24}, QStringLiteral("set left"), -MaxPictureOffset, MaxPictureOffset);
    yField = makeSpin(this, {24, 48}, QStringLiteral("set top"), -MaxPictureOffset, MaxPictureOffset);
    widthLabel = makeLabel(this, QStringLiteral("W:"), {104, 24});
    heightLabel = makeLabel(this, QStringLiteral("H:"), {104, 48});
    // W and H accept values from -MaxPictureSide to MaxPictureSide.
    widthField = makeSpin(this, {128, 24}, QStringLiteral("set width"), -MaxPictureSide, MaxPictureSide);
    heightField = makeSpin(this, {128, 48}, QStringLiteral("set height"), -MaxPictureSide, MaxPictureSide);
    // Partly typed sizes are no sizes: Keep proportions follows the finished value only.
    widthField->setKeyboardTracking(false);
    heightField->setKeyboardTracking(false);
}

void PlacementPanel::buildButtons()
{
    fitButton =
        makeButton(this, QStringLiteral("Fit"),
                   QStringLiteral("show the whole picture in the target window, keeping its proportions"),
                   {348, 24, 49, 22});
    fillButton =
        makeButton(this, QStringLiteral("Fill"),
                   QStringLiteral("cover the whole target window with the picture, keeping its proportions"),
                   {348, 48, 49, 22});
    autoButton =
        makeButton(this, QStringLiteral("Auto"),
                   QStringLiteral("cover the whole target window with the picture where it shows what "
                                  "draws the eye"),
                   {401, 36, 49, 22});
    // Line at y 34 to 35 meets the middle of W's field (24 + 22 / 2 = 35); the one at 58 meets H's
    // field (48 + 11 = 59).
    makeLine(this, {201, 34, 12, 2}); // shp1: from W
    makeLine(this, {201, 58, 12, 2}); // shp2: from H
    // The upright runs from 34 to 60, so it joins both lines from W and H.
    makeLine(this, {211, 34, 2, 26}); // shp3: joins them
    makeLine(this, {211, 46, 13, 2}); // shp4: to the check box
    // The check box spans x 224 to 240, so this line runs from its right edge to Set at 256; at y
    // 46 it meets the middle of the check box (39 + 8 = 47) and of Set (35 + 12 = 47).
    makeLine(this, {240, 46, 16, 2}); // Shape1: check box to Set
    keepProportionsBox = new QCheckBox(this);
    keepProportionsBox->setGeometry(224, 39, 16, 16);
    setHint(keepProportionsBox, QStringLiteral("enable/disable proportional resize"));
    keepProportionsBox->setEnabled(false);
    setButton = makeButton(this, QStringLiteral("&Set"), QStringLiteral("apply size and position changes"),
                           {256, 35, 81, 25});
    // Set starts disabled like the fields it applies.
    setButton->setEnabled(false);
}

} // namespace vistrel
