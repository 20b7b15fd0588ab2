// The JPEG stream and file of the worksheet export, read back with libjpeg.

#include <QPainter>
#include <QtTest>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

#include "data/error.h"
#include "dialogs_util.h"
#include "main_util.h"
#include "mainwindow/jpeg_export.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The rectangle is kept in fractions so that one table serves pictures of different sizes, and the
// name becomes part of the test row's tag.
struct Patch {
  const char* name;
  QRectF where;  // fractions of the picture
  QColor colour;
};

// Distinct channels, so a swap of red and blue or a picture upside down shows.
const Patch kPatches[] = {
    {"red top left", {0.0, 0.0, 0.5, 0.5}, QColor(220, 30, 30)},
    {"green top right", {0.5, 0.0, 0.5, 0.5}, QColor(30, 200, 60)},
    {"blue bottom left", {0.0, 0.5, 0.5, 0.5}, QColor(40, 50, 210)},
    {"yellow bottom right", {0.5, 0.5, 0.5, 0.5}, QColor(230, 220, 40)},
};

// A new QImage holds uninitialised memory. The four quarters together span the whole picture, so
// the result does not depend on what was there before.
QImage PatchPicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  for (const Patch& patch : kPatches) {
    const QRectF r = patch.where;
    painter.fillRect(QRectF(r.x() * size.width(), r.y() * size.height(), r.width() * size.width(),
                            r.height() * size.height()),
                     patch.colour);
  }
  return picture;
}

QImage Worksheet() { return PatchPicture(QSize(592, 434)); }

// The two escaped bytes form one UTF-8 letter, so comparing the comment also shows that bytes
// above 0x7F come back unchanged.
const std::string kComment = "program=Quorvane\nstage=3\ntrigger=\xD0\xA2\n";

// The pixels of the picture as libjpeg decodes the stream made without a comment.
QImage PlainPixels() {
  // JPEG is lossy, so the drawn picture itself would not match. Comparing one decoded stream with
  // another allows an exact test.
  return DecodeJpeg(QByteArray::fromStdString(EncodeJpeg(Worksheet()))).image;
}

// An action that throws nothing yields a null string, which fails a comparison with an expected
// message. Exceptions other than Error pass through to the caller.
QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return QString::fromUtf8(error.what());
  }
  return QString();
}

}  // namespace

class JpegExportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void fileIsBaselineJfifOfThePictureSize() {
    testutil::TempLibrary dir;
    const QString path = dir.Path(QStringLiteral("sheet.jpg"));
    WriteJpegFile(path, Worksheet(), kComment);
    const QByteArray bytes = ReadAll(path);
    const JpegInfo info = DecodeJpeg(bytes);
    // An empty text means the format fits; otherwise the text says what differs and becomes the
    // failure message.
    const QString problem = ExportFormatProblem(info, QSize(592, 434));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The comment changes no pixel; it is the one COM, right after the JFIF header.
    QCOMPARE(info.image, PlainPixels());
    QCOMPARE(info.comments, QList<QByteArray>({QByteArray::fromStdString(kComment)}));
    // In the JPEG standard these are start of image, APP0 with the JFIF header, the comment and a
    // quantisation table.
    QCOMPARE(info.markers.mid(0, 4), QList<int>({0xD8, 0xE0, 0xFE, 0xDB}));
    QCOMPARE(info.markers.count(0xFE), 1);
    // FF D9 is the end-of-image marker, so nothing may follow the picture in the file.
    QCOMPARE(bytes.right(2), QByteArray("\xFF\xD9"));
    // Without a comment there is no COM segment at all.
    QCOMPARE(DecodeJpeg(QByteArray::fromStdString(EncodeJpeg(Worksheet()))).comments,
             QList<QByteArray>());
  }

  void longCommentIsCutToOneSegment() {
    const std::string comment(70000, 'c');
    const JpegInfo info = DecodeJpeg(QByteArray::fromStdString(EncodeJpeg(Worksheet(), comment)));
    QVERIFY(info.decoded);
    // A segment's length is a 16-bit number that counts its own two bytes, which leaves 65535 - 2
    // = 65533 for the text. Of the 70000 letters, the last 4467 are dropped without an error.
    QCOMPARE(info.comments, QList<QByteArray>({QByteArray(65533, 'c')}));
    QCOMPARE(info.image, PlainPixels());
  }

  void coloursAreKept_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("where");
    QTest::addColumn<QColor>("colour");
    // An odd width pads every row of the picture; the encoder must follow the rows.
    for (QSize size : {QSize(592, 434), QSize(101, 41)})
      for (const Patch& patch : kPatches)
        QTest::addRow("%dx%d %s", size.width(), size.height(), patch.name)
            << size << patch.where << patch.colour;
  }

  void coloursAreKept() {
    QFETCH(QSize, size);
    QFETCH(QRectF, where);
    QFETCH(QColor, colour);
    const JpegInfo info = DecodeJpeg(QByteArray::fromStdString(EncodeJpeg(PatchPicture(size))));
    QVERIFY(info.decoded);
    QCOMPARE(info.image.size(), size);
    // The middle of a patch lies far from its neighbours, whose colours JPEG may blend in at the
    // border. For the red patch at 592x434 this is 0.25 * 592 = 148 and 0.25 * 434 = 108.5, cut to
    // 108.
    const QPoint centre(int((where.x() + where.width() / 2) * size.width()),
                        int((where.y() + where.height() / 2) * size.height()));
    const QColor seen = info.image.pixelColor(centre);
    // Lossy coding shifts the channels a little, hence the margin of 12. Swapping red and blue
    // would move the red patch by 190.
    QVERIFY2(qAbs(seen.red() - colour.red()) <= 12 && qAbs(seen.green() - colour.green()) <= 12 &&
                 qAbs(seen.blue() - colour.blue()) <= 12,
             qPrintable(QStringLiteral("seen %1, drawn %2").arg(seen.name(), colour.name())));
  }

  void nameWithoutExtensionIsKept() {
    testutil::TempLibrary dir;
    WriteJpegFile(dir.Path(QStringLiteral("result")), Worksheet());
    // The exact listing shows two things: no extension was added to the name, and no helper file
    // stayed beside the result.
    QCOMPARE(Entries(dir.Path(QStringLiteral("."))), QStringList({"ASYNC", "SYNC", "result"}));
    QVERIFY(DecodeJpeg(ReadAll(dir.Path(QStringLiteral("result")))).decoded);
  }

  void existingFileIsReplaced() {
    testutil::TempLibrary dir;
    const QString path = dir.Path(QStringLiteral("sheet.jpg"));
    // Longer than the picture, so a write that does not truncate leaves a tail.
    QVERIFY(WriteAll(path, QByteArray(4 << 20, 'x')));
    WriteJpegFile(path, Worksheet(), kComment);
    const JpegInfo info = DecodeJpeg(ReadAll(path));
    QCOMPARE(info.image, PlainPixels());
    QCOMPARE(info.comments, QList<QByteArray>({QByteArray::fromStdString(kComment)}));
    QVERIFY(ReadAll(path).endsWith("\xFF\xD9"));
    QCOMPARE(Entries(dir.Path(QStringLiteral("."))), QStringList({"ASYNC", "SYNC", "sheet.jpg"}));
  }

  void uncreatableFileIsReported_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("missing folder") << QStringLiteral("missing") << false;
    QTest::newRow("read-only folder") << QStringLiteral("SYNC") << true;
  }

  void uncreatableFileIsReported() {
    QFETCH(QString, folder);
    QFETCH(bool, readOnly);
    // Permission bits do not stop root, so the read-only row has to run as an ordinary user.
    QUORVANE_RERUN_UNPRIVILEGED_IF(readOnly);
    testutil::TempLibrary dir;
    const QString target = dir.Path(folder + QStringLiteral("/sheet.jpg"));
    const QByteArray old("an older picture");
    if (readOnly) {
      QVERIFY(WriteAll(target, old));
      // The folder can still be listed and entered, but takes no new entry. The old file's own
      // permissions are not touched here, so overwriting it in place could succeed; the expected
      // error therefore depends on the writer needing a new entry.
      QVERIFY(QFile::setPermissions(dir.Path(folder), QFile::ReadOwner | QFile::ExeOwner));
    }
    const QStringList before = Entries(dir.Path(folder));

    QCOMPARE(ErrorOf([&] { WriteJpegFile(target, Worksheet()); }),
             QStringLiteral("Cannot create file ") + target);
    QCOMPARE(Entries(dir.Path(folder)), before);
    if (readOnly) QCOMPARE(ReadAll(target), old);
    // Gives the folder back its write permission so that its contents can be removed. The result
    // is ignored, as the missing folder has nothing to change.
    QFile::setPermissions(dir.Path(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // A folder that may be written but not read: the picture is in place, the
  // folder's sync cannot follow. Saved, with a warning instead of an error.
  void savedWithoutConfirmedDurabilityWarns() {
    QUORVANE_RERUN_UNPRIVILEGED_IF(true);
    testutil::TempLibrary dir;
    const QString target = dir.Path(QStringLiteral("SYNC/sheet.jpg"));
    QVERIFY(QFile::setPermissions(dir.Path(QStringLiteral("SYNC")),
                                  QFile::WriteOwner | QFile::ExeOwner));
    const quorvane::SaveResult saved = WriteJpegFile(target, Worksheet());
    // Restored before the checks, because a failing QCOMPARE leaves the test at once, and because
    // listing the folder below needs read permission.
    QFile::setPermissions(dir.Path(QStringLiteral("SYNC")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(saved.warning.kind, quorvane::MessageKind::NotDurable);
    QCOMPARE(QString::fromStdString(saved.warning.English()),
             QStringLiteral("Saved, durability not confirmed: File access denied"));
    QCOMPARE(ReadAll(target), QByteArray::fromStdString(EncodeJpeg(Worksheet())));
    QCOMPARE(Entries(dir.Path(QStringLiteral("SYNC"))), QStringList{"sheet.jpg"});
  }

  void relativeNameIsReportedInFull() {
    testutil::TempLibrary dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.Path(QStringLiteral("."))));
    const QString error =
        ErrorOf([&] { WriteJpegFile(QStringLiteral("gone/x.jpg"), Worksheet()); });
    // The current folder belongs to the whole process, so it is put back before the comparison can
    // end the test.
    QDir::setCurrent(before);
    QCOMPARE(error, QStringLiteral("Cannot create file ") + dir.Path(QStringLiteral("gone/x.jpg")));
  }

  void encoderFailureWritesNothing_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("code");
    QTest::newRow("empty picture") << QImage() << int(JERR_EMPTY_IMAGE);
    // One pixel over libjpeg's limit is enough, and a height of 1 keeps the picture small in
    // memory.
    QTest::newRow("wider than JPEG allows")
        << QImage(int(JPEG_MAX_DIMENSION) + 1, 1, QImage::Format_RGB32) << int(JERR_IMAGE_TOO_BIG);
  }

  void encoderFailureWritesNothing() {
    QFETCH(QImage, picture);
    QFETCH(int, code);
    testutil::TempLibrary dir;
    const QString path = dir.Path(QStringLiteral("sheet.jpg"));
    const QByteArray old("an older picture");
    // With an older picture in place, the test can tell a failure before writing from one that has
    // already truncated or replaced the target.
    QVERIFY(WriteAll(path, old));

    QCOMPARE(ErrorOf([&] { WriteJpegFile(path, picture); }),
             QStringLiteral("JPEG error #%1").arg(code));
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(Entries(dir.Path(QStringLiteral("."))), QStringList({"ASYNC", "SYNC", "sheet.jpg"}));
  }
};

// QTEST_MAIN supplies the application object that the GUI classes need. The moc include must
// follow the class, since Q_OBJECT is used in a source file.
QTEST_MAIN(JpegExportTest)
#include "jpeg_export_test.moc"
