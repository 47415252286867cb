#include "ImageBox.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <vector>

#include "PictureFile.h"

namespace {

// Markers that may stand between the others outside a scan, each followed by
// its length: frame headers, tables, restart interval, scan headers, number
// of lines, application data and comments. libjpeg reads each of them to the
// byte, so what it reads is what this walk follows.
bool IsSegment(unsigned marker)
{
    return (marker >= 0xC0 && marker <= 0xCF) || (marker >= 0xDA && marker <= 0xDD)
           || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

struct JpegScan
{
    qsizetype start = 0; // its scan header's marker
    qsizetype end = 0;   // the marker after its coded data
    bool dc = false;     // it carries DC coefficients, which a 1/8 decode needs
    bool empty = false;  // no coded data at all
};

// A JPEG as a walk over its markers sees it, decoding nothing. `followed`
// is false where the walk cannot follow the file from its start to its end
// marker: a stray byte between markers, a marker it does not know, a segment
// or a scan cut short, no end. A decoder that skips such bytes would see
// scans this walk never saw, so such a file is not decoded.
struct JpegWalk
{
    bool followed = false;
    QSize size;
    int scanCount = 0;
    std::vector<JpegScan> scans; // the first ones only, up to the walk's limit
};

bool IsFrameHeader(unsigned marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

JpegWalk WalkJpeg(QByteArrayView bytes, int keptScans)
{
    JpegWalk walk;
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return walk;
    qsizetype i = 2;
    while (i < bytes.size()) {
        if (at(i) != 0xFF)
            return walk;
        const qsizetype markerStart = i;
        while (i < bytes.size() && at(i) == 0xFF) // fill bytes
            ++i;
        if (i >= bytes.size())
            return walk;
        const unsigned marker = at(i++);
        if (marker == 0xD9) { // end of image; what follows is not read
            walk.followed = true;
            return walk;
        }
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // no length follows
        if (!IsSegment(marker) || i + 1 >= bytes.size())
            return walk;
        const qsizetype length = (qsizetype{at(i)} << 8) | at(i + 1);
        if (length < 2 || i + length > bytes.size())
            return walk;
        if (IsFrameHeader(marker) && length >= 7)
            walk.size = QSize((at(i + 5) << 8) | at(i + 6), (at(i + 3) << 8) | at(i + 4));
        JpegScan scan;
        if (marker == 0xDA) {
            const int components = length >= 3 ? at(i + 2) : 0;
            const qsizetype ss = i + 3 + qsizetype{2} * components;
            scan.start = markerStart;
            scan.dc = ss >= i + length || at(ss) == 0;
        }
        i += length;
        if (marker != 0xDA)
            continue;
        // The coded data runs to the next marker other than a restart or a
        // stuffed zero.
        const qsizetype data = i;
        while (i + 1 < bytes.size() && !(at(i) == 0xFF && at(i + 1) != 0x00 && (at(i + 1) < 0xD0 || at(i + 1) > 0xD7)))
            ++i;
        if (i + 1 >= bytes.size())
            return walk;
        scan.end = i;
        scan.empty = i == data;
        if (++walk.scanCount <= keptScans)
            walk.scans.push_back(scan);
    }
    return walk;
}

// The scale of the decoding in eighths: the smallest of 1/8, 1/4, 1/2 and 1
// (those libjpeg reduces by fastest) at which the picture still covers
// `fill`.
int EighthsToFill(QSize picture, QSize fill)
{
    for (const int eighths : {1, 2, 4}) {
        if ((picture.width() * eighths + 7) / 8 >= fill.width()
            && (picture.height() * eighths + 7) / 8 >= fill.height())
            return eighths;
    }
    return 8;
}

// At 1/8 a block is drawn from its DC coefficient alone: the scans of a
// progressive picture that carry only AC coefficients are left out, since
// decoding them is most of the cost and changes nothing drawn.
QByteArray WithoutAcScans(const QByteArray& bytes, const JpegWalk& walk)
{
    QByteArray kept;
    kept.reserve(bytes.size());
    qsizetype from = 0;
    for (const JpegScan& scan : walk.scans) {
        if (scan.dc)
            continue;
        kept.append(bytes.constData() + from, scan.start - from);
        from = scan.end;
    }
    kept.append(bytes.constData() + from, bytes.size() - from);
    return kept;
}

} // namespace

ImageBox::ImageBox(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

bool ImageBox::LoadFromFile(const QString& path)
{
    QImage loaded;
    refusal_.clear();
    if (path.startsWith(u':')) {
        // Embedded in the program: nobody can put anything in its place.
        loaded = QImageReader(path).read();
    } else {
        std::optional<QByteArray> bytes = ReadPictureFile(path, kMaxFileBytes);
        if (!bytes) {
            refusal_ = QStringLiteral("it is missing, not a plain file or over %1 bytes").arg(kMaxFileBytes);
            return false;
        }
        const JpegWalk walk = WalkJpeg(*bytes, kMaxScans);
        if (!walk.followed) {
            refusal_ = QStringLiteral("it is no JPEG whose markers can be followed to its end");
            return false;
        }
        const int scans = walk.scanCount;
        if (scans > kMaxScans) {
            refusal_ = QStringLiteral("it holds %1 scans, more than %2").arg(scans).arg(kMaxScans);
            return false;
        }
        // An arithmetic decoder reads zeros past the data it was given and
        // says nothing: a scan without data would be drawn as invented
        // stripes.
        const auto empty =
            std::find_if(walk.scans.begin(), walk.scans.end(), [](const JpegScan& s) { return s.empty; });
        if (empty != walk.scans.end()) {
            refusal_ =
                QStringLiteral("its scan %1 of %2 carries no data").arg(empty - walk.scans.begin() + 1).arg(scans);
            return false;
        }
        // Decoded no larger than the box needs on this screen.
        const qreal ratio = devicePixelRatioF();
        const QSize fill(qCeil(width() * ratio), qCeil(height() * ratio));
        const int eighths = walk.size.isValid() ? EighthsToFill(walk.size, fill) : 8;
        loaded =
            DecodeJpeg(eighths == 1 ? WithoutAcScans(*bytes, walk) : *bytes, kMaxSide, kMaxScans, refusal_, eighths);
    }
    if (loaded.isNull()) {
        if (refusal_.isEmpty())
            refusal_ = QStringLiteral("it cannot be decoded");
        return false;
    }
    SetPicture(loaded);
    return true;
}

void ImageBox::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void ImageBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (Stretch)
        p.drawImage(rect(), picture_);
    else
        p.drawImage(QPoint(0, 0), picture_);
}

void ImageBox::mousePressEvent(QMouseEvent* event)
{
    click_.Pressed(event);
    QWidget::mousePressEvent(event); // not taken: the window under it sees the press too
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = click_.Released(event, this);
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
