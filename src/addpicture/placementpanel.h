#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vistrel {

/**
 * The "Preview (Cropping) Control" panel of the Add Picture dialog: the X, Y,
 * W and H fields of the picture's placement, Keep proportions with its
 * bracket, and the Set, Fit, Fill and Auto buttons.
 *
 * The panel only builds its controls; the dialog connects them and acts on
 * them. The fields and the check box start disabled. W and H take a typed
 * value when the typing ends (Enter or leaving the field), not at each key.
 */
class PlacementPanel : public QFrame {
    Q_OBJECT
public:
    /// Builds the panel and its controls on @p parent.
    explicit PlacementPanel(QWidget *parent = nullptr);

    /// Largest width or height the W and H fields accept.
    static constexpr int MaxPictureSide = 16384;
    /// Largest distance of X and Y from the target window's upper left corner.
    static constexpr int MaxPictureOffset = 100000;

    QLabel *previewStrip = nullptr;
    QLabel *xLabel = nullptr;
    QLabel *yLabel = nullptr;
    QLabel *widthLabel = nullptr;
    QLabel *heightLabel = nullptr;
    QSpinBox *xField = nullptr;
    QSpinBox *yField = nullptr;
    QSpinBox *widthField = nullptr;
    QSpinBox *heightField = nullptr;
    QCheckBox *keepProportionsBox = nullptr;
    QPushButton *setButton = nullptr;
    QPushButton *fitButton = nullptr;
    QPushButton *fillButton = nullptr;
    QPushButton *autoButton = nullptr;

private:
    /// The X, Y, W and H labels and fields.
    void buildFields();
    /// Fit, Fill and Auto, the bracket from W and H over Keep proportions to Set.
    void buildButtons();
};

} // namespace vistrel
