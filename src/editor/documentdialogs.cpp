/*
 * Wraps the three modal dialogs of a document window in free functions that return std::nullopt
 * when the user cancels: the device chooser, the KBM save-as file dialog and the properties
 * dialog. Each one builds its dialog on the stack, owned by the given widget. It fills the dialog
 * first and reads the result only after Accepted.
 */
#include "editor/documentdialogs.h"

#include "core/filedialogs.h"
#include "format/kbmfile.h"
#include "widgets/devicedialog.h"
#include "widgets/propertiesdialog.h"

#include <QFileInfo>

namespace vistrel {

std::optional<int> chooseDeviceVersion(QWidget *owner)
{
    DeviceDialog device(owner);
    if (device.exec() != QDialog::Accepted)
        return std::nullopt;
    return device.version();
}

std::optional<QString> chooseKbmFile(QWidget *owner, const QString &fileName, const QString &proposed)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save KBM as");
    request.filter = QStringLiteral("KBM File (*.kbm)|*.kbm");
    request.defaultSuffix = QStringLiteral("kbm");
    request.initialName = proposed;
    request.confirmOverwrite = true;
    // Without a file name the request keeps its default folder; with one, the dialog opens beside
    // the document's existing file.
    if (!fileName.isEmpty())
        request.folder = QFileInfo(fileName).absolutePath();
    return FileDialogs::current().saveFile(owner, request);
}

std::optional<std::pair<quint8, quint16>> askForProperties(QWidget *owner, const KbmFile &file)
{
    PropertiesDialog properties(owner);
    properties.setTyp(file.typ());
    properties.setInterval(file.interval());
    properties.setHeaderHeight(file.height());
    properties.setHeaderWidth(file.width());
    properties.setVersion(file.version());
    properties.setTech(file.tech());
    properties.setMinRead(file.minRead());
    if (properties.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only type and interval come back, narrowed to quint8 and quint16; the other fields are shown
    // read from the file but not returned.
    return std::pair{quint8(properties.typ()), quint16(properties.interval())};
}

} // namespace vistrel
