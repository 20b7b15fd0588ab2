#pragma once
// Helpers of the dialog, authoring and export tests: files read and written
// whole, a JPEG decoder, runs as an unprivileged user.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace quorvane::test {

// Every entry of folder but "." and "..", sorted.
QStringList Entries(const QString& folder);
QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& bytes);

// Types text into widget key by key, also characters beyond Latin-1, which
// QTest::keyClicks cannot map to keys.
void TypeText(QWidget* widget, const QString& text);

// What libjpeg's decompressor says of a stream.
struct JpegInfo {
  bool decoded = false;
  int width = 0, height = 0;
  int frameMarker = 0;  // the SOFn byte: 0xC0 is baseline sequential
  bool progressive = false;
  bool jfif = false;
  int jfifMajor = 0, jfifMinor = 0;
  int densityUnit = -1, xDensity = 0, yDensity = 0;
  int components = 0;
  int hSampling[3] = {}, vSampling[3] = {};
  QList<QByteArray> comments;  // every COM segment, as libjpeg hands them over
  QList<int> markers;          // the segments' marker bytes from SOI to SOS, in order
  QImage image;                // RGB888
};
JpegInfo DecodeJpeg(const QByteArray& bytes);
// "" when info is the export's kind of picture: decoded, of the given size,
// baseline (SOF0), JFIF 1.01 with density unit 0 and 1:1, three components with
// luma sampled 2 x 2 and chroma 1 x 1; otherwise what differs.
QString ExportFormatProblem(const JpegInfo& info, QSize size);

// Permission bits do not stop root. Run as root, this re-runs the current test
// function and data row in a child process as user nobody and returns true once
// the child is done, with *passed telling its outcome; otherwise it returns false
// and the caller carries on in this process.
bool RerunUnprivileged(bool* passed);

// In a test function: when condition holds and this runs as root, the current
// row runs again as nobody and its outcome ends the row here.
#define QUORVANE_RERUN_UNPRIVILEGED_IF(condition)                     \
  do {                                                                \
    bool passed_ = false;                                             \
    if ((condition) && quorvane::test::RerunUnprivileged(&passed_)) { \
      QVERIFY2(passed_, "the unprivileged run failed");               \
      return;                                                         \
    }                                                                 \
  } while (false)

// The two ways a library folder fails a write, as table rows: the columns
// readOnly and message (the standard error box's text).
void AddFolderFailureRows();
// Removes the folder, or makes it read-only for its owner.
bool SpoilFolder(const QString& folder, bool readOnly);

// A caption as it is shown: its Alt key's "&" dropped.
QString Shown(const QString& caption);
// "" when every captioned control of a shown dialog (a button, a label naming
// another control) has an Alt key, none of them the same; otherwise the first
// that has none or shares one.
QString MnemonicProblem(const QWidget* dialog);

}  // namespace quorvane::test
