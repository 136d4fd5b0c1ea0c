#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vistrel {

/**
 * The "Properties" dialog: shows a document's header and edits its type and
 * frame interval. Result: QDialog::Accepted for OK, QDialog::Rejected for Abort.
 */
class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertiesDialog(QWidget *owner = nullptr);

    void setVersion(quint8 value);
    quint8 version() const;
    void setTech(quint8 value);
    quint8 tech() const;
    /// Selects entry @p value of the type list (none when out of range).
    void setTyp(quint8 value);
    /// The index of the selected type entry.
    quint8 typ() const;
    void setMinRead(quint8 value);
    quint8 minRead() const;
    void setHeaderHeight(quint16 value);
    quint16 headerHeight() const;
    void setHeaderWidth(quint16 value);
    quint16 headerWidth() const;
    /// Sets the interval field (which applies the interval rules).
    void setInterval(quint16 value);
    /// The interval field's value (typed text included); below 40 it is 40, except 0 for a document that had
    /// 0.
    quint16 interval() const;

    /// Runs whenever the interval field's value changes.
    void intervalChanged();

    QLineEdit *widthText = nullptr;
    QLineEdit *heightText = nullptr;
    QLabel *versionLabel = nullptr;
    QComboBox *typeBox = nullptr;
    QComboBox *coloursBox = nullptr;
    QSpinBox *intervalField = nullptr;
    QLabel *fpsLabel = nullptr;
    QPushButton *abortButton = nullptr;
    QPushButton *okButton = nullptr;

private:
    /// True when the field may not hand back @p value.
    bool isRefused(int value) const;

    quint8 kVersion = 0;
    quint8 kTech = 0;
    quint8 kTyp = 0;
    quint8 kMinRead = 0;
    quint16 kHeight = 0;
    quint16 kWidth = 0;
    quint16 kInterval = 0;
};

} // namespace vistrel
