/*
 * Inspects and drives what the UI tests touch: folders and files on disk, key events, JPEG
 * streams, captions and their Alt keys. DecodeJpeg runs libjpeg over a stream, then walks its
 * segments once more by itself, and ExportFormatProblem compares the resulting JpegInfo with the
 * expected format. SpoilFolder makes a folder fail writes; where it does so by permissions, a root
 * run has to go through RerunUnprivileged first. The checks that return text give an empty string
 * when all is well.
 */
#include "dialogs_util.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace quorvane::test {

QStringList Entries(const QString& folder) {
  // Hidden and System bring in dot files and broken links too, so a leftover of a failed write
  // shows up when a test compares listings.
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // "R" goes as an ordinary key click; "Я" (U+042F) has no key code in QTest, so it is sent as
    // an unknown key carrying the text.
    if (c.unicode() < 0x80)
      QTest::keyClick(widget, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

namespace {

// pub must stay the first member: libjpeg hands back a pointer to it, which DecoderExit casts to
// the whole struct to reach jump.
struct DecoderErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process; the jump
// goes back into Decompress instead.
[[noreturn]] void DecoderExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<DecoderErrors*>(cinfo->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

// C style between setjmp and longjmp: *pixels is malloc'ed, freed by the caller.
bool Decompress(const QByteArray& bytes, JpegInfo* info, unsigned char** pixels) {
  jpeg_decompress_struct cinfo{};
  DecoderErrors errors;
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = DecoderExit;
  errors.pub.output_message = Quiet;
  // Set before the decoder is created, since creation can fail too. cinfo starts zeroed, so
  // destroying it is harmless even then.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  // Has to precede jpeg_read_header, which saves comments as it meets them.
  jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    info->comments << QByteArray(reinterpret_cast<const char*>(m->data), qsizetype(m->data_length));
  info->progressive = cinfo.progressive_mode;
  info->jfif = cinfo.saw_JFIF_marker;
  info->jfifMajor = cinfo.JFIF_major_version;
  info->jfifMinor = cinfo.JFIF_minor_version;
  info->densityUnit = cinfo.density_unit;
  info->xDensity = cinfo.X_density;
  info->yDensity = cinfo.Y_density;
  info->components = cinfo.num_components;
  // The arrays hold three entries; a four-component picture still reports 4 in components.
  for (int c = 0; c < cinfo.num_components && c < 3; ++c) {
    info->hSampling[c] = cinfo.comp_info[c].h_samp_factor;
    info->vSampling[c] = cinfo.comp_info[c].v_samp_factor;
  }
  // jpeg_read_header sets a default colour space, so this choice comes after it and before
  // decompression starts.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  info->width = int(cinfo.output_width);
  info->height = int(cinfo.output_height);
  const std::size_t stride = std::size_t(cinfo.output_width) * 3;
  *pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height + 1));
  if (!*pixels) std::longjmp(errors.jump, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = *pixels + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The markers of the segments, walking them from SOI to SOS.
QList<int> Markers(const QByteArray& bytes) {
  const auto at = [&](qsizetype k) { return k < bytes.size() ? int(quint8(bytes[k])) : -1; };
  if (at(0) != 0xFF || at(1) != 0xD8) return {};
  QList<int> markers = {0xD8};
  qsizetype k = 2;
  while (k + 3 < bytes.size()) {
    if (at(k) != 0xFF) break;
    const int marker = at(k + 1);
    if (marker == 0xFF) {
      ++k;
      continue;
    }
    markers << marker;
    if (marker == 0xDA) break;
    // The length counts its own two bytes but not the marker's: FF E0 00 10 gives 16, so k moves
    // by 18.
    k += 2 + (at(k + 2) << 8 | at(k + 3));
  }
  return markers;
}

// The SOFn marker of the frame.
int FrameMarker(const QList<int>& markers) {
  // C4, C8 and CC lie within the SOF range but are no frame headers.
  for (const int marker : markers)
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return marker;
  return 0;
}

}  // namespace

JpegInfo DecodeJpeg(const QByteArray& bytes) {
  JpegInfo info;
  unsigned char* pixels = nullptr;
  info.decoded = Decompress(bytes, &info, &pixels);
  if (info.decoded) {
    info.markers = Markers(bytes);
    info.frameMarker = FrameMarker(info.markers);
    // QImage only borrows the buffer, so copy() must take the pixels before they are freed.
    info.image =
        QImage(pixels, info.width, info.height, info.width * 3, QImage::Format_RGB888).copy();
  }
  std::free(pixels);
  return info;
}

QString ExportFormatProblem(const JpegInfo& info, QSize size) {
  if (!info.decoded) return QStringLiteral("libjpeg cannot decode it");
  QStringList problems;
  const auto expect = [&](const char* what, int seen, int wanted) {
    // Differences are gathered, not cut at the first: a grey picture adds "components 1, not 3" to
    // whatever else is wrong.
    if (seen != wanted) problems << QStringLiteral("%1 %2, not %3").arg(what).arg(seen).arg(wanted);
  };
  expect("width", info.width, size.width());
  expect("height", info.height, size.height());
  expect("frame marker", info.frameMarker, 0xC0);
  expect("progressive", info.progressive, 0);
  expect("JFIF marker", info.jfif, 1);
  expect("JFIF major version", info.jfifMajor, 1);
  expect("JFIF minor version", info.jfifMinor, 1);
  expect("density unit", info.densityUnit, 0);
  expect("x density", info.xDensity, 1);
  expect("y density", info.yDensity, 1);
  expect("components", info.components, 3);
  const int sampling[3] = {2, 1, 1};
  for (int c = 0; c < 3; ++c) {
    expect("horizontal sampling", info.hSampling[c], sampling[c]);
    expect("vertical sampling", info.vSampling[c], sampling[c]);
  }
  return problems.join(QStringLiteral("; "));
}

void AddFolderFailureRows() {
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<QString>("message");
  QTest::newRow("folder gone") << false << QStringLiteral("Недопустимое имя файла.");
  QTest::newRow("folder read-only") << true << QStringLiteral("Доступ к файлу запрещён.");
}

bool SpoilFolder(const QString& folder, bool readOnly) {
  // The folder can still be listed and entered, but no entry can be created or removed in it.
  if (readOnly) return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  return QDir(folder).removeRecursively();
}

bool RerunUnprivileged(bool* passed) {
  if (geteuid() != 0) return false;
  // QTest accepts function:row on its command line, which limits the child to the current row.
  QByteArray test = QTest::currentTestFunction();
  if (QTest::currentDataTag()) test += ':' + QByteArray(QTest::currentDataTag());
  constexpr uid_t kNobody = 65534;
  // A home of its own, as every user has: the program keeps exercises there.
  QTemporaryDir home;
  if (!home.isValid() || chown(home.path().toLocal8Bit().constData(), kNobody, kNobody) != 0) {
    *passed = false;
    // True with *passed false fails the test; returning false would let it carry on as root.
    return true;
  }
  const QByteArray homePath = home.path().toLocal8Bit();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Groups and gid go first: after setuid the process may no longer change them.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
    if (setenv("HOME", homePath.constData(), 1) != 0) _exit(124);
    // The child is no longer root, so its own call of this function returns false and the test
    // body runs.
    execl("/proc/self/exe", "/proc/self/exe", test.constData(), static_cast<char*>(nullptr));
    _exit(126);
  }
  int status = 0;
  *passed = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0;
  return true;
}

QString Shown(const QString& caption) {
  QString shown = caption;
  const qsizetype at = shown.indexOf(u'&');
  if (at >= 0) shown.remove(at, 1);
  return shown;
}

QString MnemonicProblem(const QWidget* dialog) {
  QMap<QKeySequence, QString> owners;
  for (const QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(child))
      text = button->text();
    else if (auto* label = qobject_cast<const QLabel*>(child); label && label->buddy())
      text = label->text();
    if (text.isEmpty()) continue;
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (key.isEmpty()) return child->objectName() + QStringLiteral(" has no Alt key");
    if (owners.contains(key))
      return child->objectName() + QStringLiteral(" shares its Alt key with ") + owners[key];
    owners.insert(key, child->objectName());
  }
  // A dialog with nothing to check counts as a problem, so a test cannot pass on an empty one.
  return owners.isEmpty() ? QStringLiteral("no captioned control") : QString();
}

}  // namespace quorvane::test
