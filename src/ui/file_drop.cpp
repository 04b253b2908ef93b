// Files dragged from a file manager onto the main window: a job file opens as with "Open" (asking
// first about unsaved changes), a drawing is imported by its extension through the same steps as
// its File menu entry. The files are taken in the order given, once the drop itself has finished, so
// that the file manager is not kept waiting while questions are asked.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "import/import_driver.h"
#include "ui/file_dialogs.h"
#include "ui/zarnform.h"

namespace zarn::ui {

namespace {

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files << url.toLocalFile();
    return files;
}

class FileDropFilter : public QObject {
  public:
    explicit FileDropFilter(TZarnform& form) : QObject(&form), form_(form) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &form_)
            return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!LocalFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty())
                return true;
            drop->acceptProposedAction();
            QTimer::singleShot(0, &form_, [form = &form_, files] { form->OpenDroppedFiles(files); });
            return true;
        }
        return false;
    }

  private:
    TZarnform& form_;
};

}  // namespace

void TZarnform::InstallFileDrop() {
    setAcceptDrops(true);
    installEventFilter(new FileDropFilter(*this));
}

void TZarnform::OpenDroppedFiles(const QStringList& files) {
    for (const QString& file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        const ImportFormat format = FormatFromExtension(path.toStdString());
        if (format == ImportFormat::Mvf) {
            if (!SaveChangesFirst())
                return;
            if (OpenJobFile(path, true))
                dialogFolders.Remember("job", path);
            continue;
        }
        ImportDrawingFile(path, format);
    }
}

}  // namespace zarn::ui
