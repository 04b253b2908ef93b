// The picture reader module: Qt's image readers behind the plain interface of picture_module.h.
#include "cli/picture_module.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <climits>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int zarn_read_picture_data(
    const char* data, size_t bytes, const ZarnPictureRequest* request) {
    if (bytes > static_cast<size_t>(INT_MAX)) {
        request->error(request->context, "the file is too large for a picture");
        return zarn::cli::PictureUnreadable;
    }
    // The bytes stay the caller's; the reader sees them in place.
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(data, static_cast<qsizetype>(bytes)));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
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
