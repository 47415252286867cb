#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>

// Pictures made on the spot for the picture tests and benchmark.

// A plain green JPEG of `size`, baseline or progressive.
inline QByteArray MadeJpeg(QSize size, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A small progressive picture whose last scan comes `extra` more times:
// every repeat is more decoding work for no more picture.
inline QByteArray MadeScanBomb(int extra, int side)
{
    const QByteArray plain = MadeJpeg(QSize(side, side), true);
    const qsizetype lastScan = plain.lastIndexOf("\xFF\xDA");
    const qsizetype end = plain.size() - 2; // the end-of-image marker
    QByteArray bomb = plain.left(end);
    for (int i = 0; i < extra; ++i)
        bomb += plain.mid(lastScan, end - lastScan);
    return bomb + plain.mid(end);
}

// The progressive picture of `side` pixels a side whose last scan comes again
// as often as fits in `maxBytes`: tens of thousands of scans in 1 MiB, each a
// refinement of the whole picture.
inline QByteArray MadeScanBombOfSize(int side, qsizetype maxBytes)
{
    const QByteArray plain = MadeJpeg(QSize(side, side), true);
    const qsizetype scan = plain.size() - 2 - plain.lastIndexOf("\xFF\xDA");
    return MadeScanBomb(static_cast<int>((maxBytes - plain.size()) / scan), side);
}

// A stray byte between the start marker and the next one, which libjpeg
// skips with a warning.
inline QByteArray WithStrayByteAfterStart(QByteArray jpeg)
{
    jpeg.insert(2, '\0');
    return jpeg;
}

// No end marker: the file stops in the length of a table (FF C4 00), which
// libjpeg takes for the end of the data with a warning.
inline QByteArray WithoutEnd(QByteArray jpeg)
{
    jpeg.chop(2);
    return jpeg + QByteArray("\xFF\xC4\x00", 3);
}

// The number of scans of a picture made here (their start markers).
inline int ScansOf(const QByteArray& jpeg)
{
    return static_cast<int>(jpeg.count(QByteArrayView("\xFF\xDA", 2)));
}

#ifndef Q_OS_WIN
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

// The costly picture of a camera's or a printer's kind: 1024x1024 CMYK noise,
// arithmetic-coded in 31 progressive scans (DC in three steps, six bands of
// AC coefficients and a refinement for each of the four components),
// about 700 kB. Decoded whole it costs hundreds of milliseconds.
inline QByteArray MadeCostlyCmykJpeg()
{
    constexpr int kSide = 1024;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 15, TRUE);
    info.arith_code = TRUE;
    std::vector<jpeg_scan_info> script;
    script.push_back({4, {0, 1, 2, 3}, 0, 0, 0, 2});
    script.push_back({4, {0, 1, 2, 3}, 0, 0, 2, 1});
    const int bands[][2] = {{1, 2}, {3, 5}, {6, 9}, {10, 20}, {21, 40}, {41, 63}};
    for (int c = 0; c < 4; ++c) {
        for (const auto& band : bands)
            script.push_back({1, {c, 0, 0, 0}, band[0], band[1], 0, 1});
    }
    script.push_back({4, {0, 1, 2, 3}, 0, 0, 1, 0});
    for (int c = 0; c < 4; ++c)
        script.push_back({1, {c, 0, 0, 0}, 1, 63, 1, 0});
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t{4} * kSide);
    unsigned state = 1;
    for (int y = 0; y < kSide; ++y) {
        for (unsigned char& value : row) {
            state = state * 1103515245U + 12345U;
            value = static_cast<unsigned char>(state >> 24);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}
#endif

// The picture with the coded data of every scan taken out: only its
// headers, tables and scan headers stay.
inline QByteArray WithScansEmptied(const QByteArray& jpeg)
{
    QByteArray out;
    qsizetype i = 0;
    for (;;) {
        const qsizetype scan = jpeg.indexOf("\xFF\xDA", i);
        if (scan < 0)
            return out + jpeg.mid(i);
        const qsizetype data =
            scan + 2 + ((qsizetype{static_cast<uchar>(jpeg[scan + 2])} << 8) | static_cast<uchar>(jpeg[scan + 3]));
        out += jpeg.mid(i, data - i);
        i = data;
        // Past the coded data: the next marker that is no stuffed zero or restart.
        while (i + 1 < jpeg.size()
               && !(static_cast<uchar>(jpeg[i]) == 0xFF && jpeg[i + 1] != 0
                    && (static_cast<uchar>(jpeg[i + 1]) < 0xD0 || static_cast<uchar>(jpeg[i + 1]) > 0xD7)))
            ++i;
    }
}
