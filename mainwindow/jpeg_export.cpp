#include "mainwindow/jpeg_export.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "data/atomic_file.h"
#include "data/error.h"

namespace quorvane {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// No C++ exception may unwind through libjpeg's C frames: jump back instead.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are not fatal and nothing is logged.
void IgnoreMessage(j_common_ptr) {}

// jpeg_mem_dest reallocates behind our back when its buffer runs out, and after
// an error the grown block can neither be reached nor freed. A buffer that the
// stream cannot outgrow avoids that: per 8 x 8 block at most 64 symbols of 16 code
// and 11 value bits, every byte stuffed; 2 x 2 luma and two chroma blocks make six
// blocks per 16 x 16 unit; plus the headers.
std::size_t StreamBound(int width, int height) {
  const std::size_t units = std::size_t((width + 15) / 16) * std::size_t((height + 15) / 16);
  constexpr std::size_t kBlockBound = 2 * (64 * 27 + 7) / 8;
  return units * 6 * kBlockBound + 4096;
}

// The rows as libjpeg-turbo takes them: the window's 32-bit pixels as they lie
// in memory, which spares a conversion costing more than the encoding; anything
// else converted to RGB888 first.
struct EncoderInput {
  QImage image;
  J_COLOR_SPACE space;
  int components;
};

EncoderInput PrepareInput(const QImage& image) {
  // 0xffRRGGBB words: what the RGB888 conversion would give, read in place.
  if (image.format() == QImage::Format_RGB32)
    return {image, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB, 4};
  return {image.convertToFormat(QImage::Format_RGB888), JCS_RGB, 3};
}

// Runs the compressor over the input's rows into *out. Between setjmp and longjmp
// only objects without destructors live here. On failure returns false with
// libjpeg's message code in *errorCode.
bool Compress(const EncoderInput& input, std::string_view comment, unsigned char** out,
              unsigned long* outSize, int* errorCode) {
  const QImage& rgb = input.image;
  // Zeroed, so destroying after an early failure finds no stray pointers.
  jpeg_compress_struct cinfo{};
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = IgnoreMessage;
  if (setjmp(errors.jump)) {
    *errorCode = errors.pub.msg_code;
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = JDIMENSION(rgb.width());
  cinfo.image_height = JDIMENSION(rgb.height());
  cinfo.input_components = input.components;
  cinfo.in_color_space = input.space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Written now, it follows the JFIF header and comes before the tables.
  if (!comment.empty())
    jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                      static_cast<unsigned int>(comment.size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::string EncodeJpeg(const QImage& image, std::string_view comment) {
  // One segment holds at most 65533 bytes.
  comment = comment.substr(0, 65533);
  const EncoderInput input = PrepareInput(image);
  const std::size_t capacity = StreamBound(image.width(), image.height()) + comment.size();
  std::unique_ptr<unsigned char, decltype(&std::free)> buffer(
      static_cast<unsigned char*>(std::malloc(capacity)), &std::free);
  if (!buffer) throw std::bad_alloc();

  unsigned char* out = buffer.get();
  unsigned long size = capacity;
  int errorCode = 0;
  const bool done = Compress(input, comment, &out, &size, &errorCode);
  // Should the bound ever be passed, libjpeg hands back a block of its own.
  std::unique_ptr<unsigned char, decltype(&std::free)> grown(out != buffer.get() ? out : nullptr,
                                                             &std::free);
  if (!done) throw Error(Message(MessageKind::JpegError, errorCode));
  return std::string(reinterpret_cast<const char*>(out), size);
}

SaveResult WriteJpegFile(const QString& path, const QImage& image, std::string_view comment) {
  const std::string stream = EncodeJpeg(image, comment);
  try {
    return WriteFileAtomically(QFile::encodeName(path).toStdString(), stream);
  } catch (const AtomicWriteError& error) {
    if (error.step() != AtomicWriteError::Step::Create) throw;
    throw Error(Message(MessageKind::CannotCreateFile)
                    .At(QFileInfo(path).absoluteFilePath().toStdString()));
  }
}

}  // namespace quorvane
