/*
 * A strip of sliders for brightness, contrast, saturation and gamma, with an Auto levels toggle
 * and a Reset button, read out as a PictureAdjustment and set from one. Every slider change goes
 * through showValues, which refreshes the number labels and emits adjustmentChanged; the toggle
 * emits it directly. The gamma slider is logarithmic, so equal steps left and right of the middle
 * divide or multiply gamma by the same factor.
 */
#include "addpicture/adjustmentpanel.h"

#include "addpicture/dialogparts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

/// The Gamma slider's ends: 5^-1 = 0.2 and 5^1 = 5.
constexpr int GammaSteps = 100;

} // namespace

AdjustmentPanel::AdjustmentPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("adjustmentPanel"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, BarColor);
    setPalette(palette);
    setFixedHeight(BarHeight);

    // The grid is set on the panel here; addSlider finds it again through layout(), so the sliders
    // can only be added after this line.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // Each slider takes three columns (caption, slider, number) starting at column 0 or 3, two per
    // row, leaving column 6 for the buttons.
    brightnessSlider = addSlider(QStringLiteral("Brightness:"),
                                 QStringLiteral("make the frame lighter or darker"), 0, 0, &brightnessValue);
    contrastSlider = addSlider(QStringLiteral("Contrast:"),
                               QStringLiteral("spread the tones of the frame apart or draw them together"), 0,
                               3, &contrastValue);
    saturationSlider =
        addSlider(QStringLiteral("Saturation:"),
                  QStringLiteral("make the colours of the frame stronger or paler"), 1, 0, &saturationValue);
    gammaSlider = addSlider(QStringLiteral("Gamma:"),
                            QStringLiteral("lighten (above 1) or darken (below 1) the middle tones"), 1, 3,
                            &gammaValue);
    for (QSlider *slider : {brightnessSlider, contrastSlider, saturationSlider})
        slider->setRange(PictureAdjustment::MinSetting, PictureAdjustment::MaxSetting);
    // Gamma keeps its own symmetric range of slider positions; gammaAt maps them to values.
    gammaSlider->setRange(-GammaSteps, GammaSteps);

    autoLevelsButton = new QPushButton(QStringLiteral("Auto levels"), this);
    autoLevelsButton->setObjectName(QStringLiteral("autoLevelsButton"));
    autoLevelsButton->setCheckable(true);
    autoLevelsButton->setAutoDefault(false);
    setHint(autoLevelsButton,
            QStringLiteral("stretch the frame's darkest to brightest tones over the whole range"));
    grid->addWidget(autoLevelsButton, 0, 6);
    resetButton = makeButton(this, QStringLiteral("Reset"),
                             QStringLiteral("put every adjustment back to neutral"), QRect());
    resetButton->setObjectName(QStringLiteral("resetButton"));
    grid->addWidget(resetButton, 1, 6);
    // Columns 1 and 4 hold the sliders, so they take the extra width.
    for (int column : {1, 4})
        grid->setColumnStretch(column, 1);

    for (QSlider *slider : {brightnessSlider, contrastSlider, saturationSlider, gammaSlider})
        connect(slider, &QSlider::valueChanged, this, &AdjustmentPanel::showValues);
    connect(autoLevelsButton, &QPushButton::toggled, this, &AdjustmentPanel::adjustmentChanged);
    connect(resetButton, &QPushButton::clicked, this, &AdjustmentPanel::reset);
    // Fills the number labels at once; this also emits adjustmentChanged during construction,
    // before anything is connected to it.
    showValues();
}

QSlider *AdjustmentPanel::addSlider(const QString &caption, const QString &hint, int row, int column,
                                    QLabel **value)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *label = new QLabel(caption, this);
    auto *slider = new QSlider(Qt::Horizontal, this);
    slider->setPageStep(10);
    setHint(slider, hint);
    label->setBuddy(slider);
    *value = new QLabel(this);
    (*value)->setMinimumWidth(30);
    (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, column);
    grid->addWidget(slider, row, column + 1);
    grid->addWidget(*value, row, column + 2);
    return slider;
}

double AdjustmentPanel::gammaAt(int position)
{
    // Position p gives MaxGamma to the power p / GammaSteps: with the ends of 0.2 and 5, position
    // 50 gives about 2.236 and position -100 gives 0.2.
    const double gamma = std::pow(PictureAdjustment::MaxGamma, double(position) / GammaSteps);
    // Rounded to two decimals, the precision the gamma label shows: 2.236 becomes 2.24.
    return std::clamp(std::round(gamma * 100) / 100, PictureAdjustment::MinGamma,
                      PictureAdjustment::MaxGamma);
}

int AdjustmentPanel::gammaPosition(double gamma)
{
    // Clamping keeps the result inside the slider's range and the logarithm's argument positive.
    const double clamped = std::clamp(gamma, PictureAdjustment::MinGamma, PictureAdjustment::MaxGamma);
    // The inverse of gammaAt: 2.24 gives 100 × ln 2.24 / ln 5 ≈ 50.1, rounded to 50.
    return int(std::lround(GammaSteps * std::log(clamped) / std::log(PictureAdjustment::MaxGamma)));
}

PictureAdjustment AdjustmentPanel::adjustment() const
{
    PictureAdjustment settings;
    settings.brightness = brightnessSlider->value();
    settings.contrast = contrastSlider->value();
    settings.saturation = saturationSlider->value();
    settings.gamma = gammaAt(gammaSlider->value());
    settings.autoLevels = autoLevelsButton->isChecked();
    return settings;
}

void AdjustmentPanel::setAdjustment(const PictureAdjustment &settings)
{
    {
        // Blocked so that setting five controls does not emit five changes; showValues below emits
        // a single adjustmentChanged.
        const QSignalBlocker b(brightnessSlider), c(contrastSlider), s(saturationSlider), g(gammaSlider),
            a(autoLevelsButton);
        brightnessSlider->setValue(settings.brightness);
        contrastSlider->setValue(settings.contrast);
        saturationSlider->setValue(settings.saturation);
        gammaSlider->setValue(gammaPosition(settings.gamma));
        autoLevelsButton->setChecked(settings.autoLevels);
    }
    showValues();
}

void AdjustmentPanel::reset()
{
    // A default PictureAdjustment holds the neutral settings the Reset hint promises.
    setAdjustment(PictureAdjustment());
}

void AdjustmentPanel::showValues()
{
    brightnessValue->setText(QString::number(brightnessSlider->value()));
    contrastValue->setText(QString::number(contrastSlider->value()));
    saturationValue->setText(QString::number(saturationSlider->value()));
    gammaValue->setText(QString::number(gammaAt(gammaSlider->value()), 'f', 2));
    emit adjustmentChanged();
}

} // namespace vistrel
