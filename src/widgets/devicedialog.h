#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace vistrel {

/// The "Choose Target Device" dialog; yields the format version for the chosen head unit.
class DeviceDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceDialog(QWidget *owner = nullptr);

    /// The version chosen (valid after OK).
    quint8 version() const { return kVersion; }
    /// Takes the version from the selected entry and closes with OK.
    void confirm();

    QComboBox *deviceBox = nullptr;
    QPushButton *okButton = nullptr;

private:
    quint8 kVersion = 5;
};

} // namespace vistrel
