// The picture reader module: Qt's image readers behind the plain interface of picture_module.h.
#include "cli/picture_module.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int zarn_read_picture(const char* path,
                                                                        const ZarnPictureRequest* request) {
    QImageReader reader(QString::fromUtf8(path));
    const QSize size = reader.size();
    if (size.isValid() && !request->sizeAllowed(request->context, size.width(), size.height()))
        return zarn::cli::PictureTooLarge;
    QImage picture;
    if (!reader.read(&picture)) {
        request->error(request->context, reader.errorString().toUtf8().constData());
        return zarn::cli::PictureUnreadable;
    }
    if (!request->sizeAllowed(request->context, picture.width(), picture.height()))
        return zarn::cli::PictureTooLarge;
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    uint32_t* out = request->pixels(request->context, picture.width(), picture.height());
    const std::size_t row = static_cast<std::size_t>(picture.width()) * sizeof(uint32_t);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width()),
                    picture.constScanLine(y), row);
    return zarn::cli::PictureRead;
}
