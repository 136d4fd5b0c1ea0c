#pragma once

#include "imaging/pictureadjustment.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QSlider;

namespace vistrel {

/**
 * The bar of the Add Picture dialog that adjusts the cut frame for the
 * display: Brightness, Contrast and Saturation sliders (-100..100), a Gamma
 * slider (0.20..5.00), "Auto levels" (a button that stays pressed while on)
 * and "Reset", which brings everything back to neutral.
 *
 * The Gamma slider moves on a logarithmic scale, 1.00 in its middle; the
 * gamma it gives is the value its label shows, to two decimals, so that
 * `make --adjust gamma=` with that value gives the same frames. The panel
 * emits adjustmentChanged() whenever the adjustment changes.
 */
class AdjustmentPanel : public QFrame {
    Q_OBJECT
public:
    /// Builds the panel and its controls on @p parent, all neutral.
    explicit AdjustmentPanel(QWidget *parent = nullptr);

    /// The panel's height in the dialog.
    static constexpr int BarHeight = 52;

    /// The settings the controls show.
    PictureAdjustment adjustment() const;
    /// Shows @p adjustment (gamma to the nearest slider step).
    void setAdjustment(const PictureAdjustment &adjustment);
    /// Puts every control back to neutral.
    void reset();

    /// The gamma of the Gamma slider's position @p position (-100..100): 5^(position/100), to two decimals.
    static double gammaAt(int position);
    /// The Gamma slider's position nearest to @p gamma.
    static int gammaPosition(double gamma);

    QSlider *brightnessSlider = nullptr;
    QSlider *contrastSlider = nullptr;
    QSlider *saturationSlider = nullptr;
    QSlider *gammaSlider = nullptr;
    QLabel *brightnessValue = nullptr;
    QLabel *contrastValue = nullptr;
    QLabel *saturationValue = nullptr;
    QLabel *gammaValue = nullptr;
    QPushButton *autoLevelsButton = nullptr;
    QPushButton *resetButton = nullptr;

signals:
    /// The settings changed, by the user or by setAdjustment().
    void adjustmentChanged();

private:
    /// A labelled slider with its value beside it in row @p row, column @p column of the grid.
    QSlider *addSlider(const QString &caption, const QString &hint, int row, int column, QLabel **value);
    /// Shows the sliders' values in their labels and tells of the change.
    void showValues();
};

} // namespace vistrel
