// In-process figures, each as a pair: the program's work ("NAME/program") and
// its yardstick ("NAME/yardstick"), run in the same process and interleaved.
// bench/run turns the results into ratios. With --renders N the binary only
// renders the stage-10 worksheet N times, for the peak-memory figure.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "data/password_store.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "exercise/stage_model.h"
#include "help/help_viewer.h"
#include "mainwindow/jpeg_export.h"
#include "mainwindow/main_window.h"
#include "widgets/glyphs.h"

using namespace quorvane;
namespace fs = std::filesystem;

namespace {

// The shipped three-input trigger (CJK), the content of every fixture file.
const std::string kTriggerFile = QUORVANE_SOURCE_DIR "/library/SYNC/10003.tgr";

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Library roots with n copies of the trigger in SYNC, made once per run.
class Fixtures {
 public:
  Fixtures() {
    const char* shm = "/dev/shm";
    const std::string base = access(shm, W_OK) == 0 ? shm : fs::temp_directory_path().string();
    std::string pattern = base + "/quorvane-bench-XXXXXX";
    m_dir = mkdtemp(pattern.data());
  }
  ~Fixtures() { fs::remove_all(m_dir); }
  const std::string& Dir() const { return m_dir; }

  std::string Library(int triggers) {
    const std::string root = m_dir + "/lib" + std::to_string(triggers);
    if (fs::exists(root)) return root;
    fs::create_directories(root + "/SYNC");
    fs::create_directories(root + "/ASYNC");
    const std::string record = ReadWhole(kTriggerFile);
    for (int k = 0; k < triggers; ++k)
      std::ofstream(root + "/SYNC/" + std::to_string(10000 + k) + ".tgr", std::ios::binary)
          << record;
    return root;
  }

  // A folder of empty files 10000.tgr .. 60000.tgr: every number taken.
  std::string FullFolder() {
    const std::string root = m_dir + "/full";
    if (fs::exists(root)) return root;
    fs::create_directories(root + "/SYNC");
    for (int n = 10000; n <= 60000; ++n)
      close(open((root + "/SYNC/" + std::to_string(n) + ".tgr").c_str(), O_CREAT | O_WRONLY, 0644));
    return root;
  }

 private:
  std::string m_dir;
};

Fixtures* g_fixtures = nullptr;
std::vector<std::string> g_registered;  // the program halves, in order

// The five windows, made as main() makes them, on a library root.
struct Program {
  explicit Program(const std::string& root)
      : state(root),
        passwords(root, std::nullopt),
        main(state),
        add(state, main),
        chooser(state, main),
        password(state, passwords, main),
        help(&main) {
    main.AttachDialogs(&add, &chooser, &password, &help);
    main.adjustSize();
    main.show();
    QApplication::processEvents();
  }
  void Example() {
    LoadTriggerRecord(state.LibraryRoot(), "SYNC\\10003.tgr", state.CurrentTrigger);
    main.LoadAnswers(state.CurrentTrigger);
    state.BeginExample();
    QApplication::processEvents();
  }
  ExerciseState state;
  EditorPasswordStore passwords;
  MainWindow main;
  AddTriggerDialog add;
  TriggerChooser chooser;
  PasswordDialog password;
  HelpViewer help;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

// ---- chooser opening against reading each file's 1,282-byte head

void HeadReadLoop(const std::string& folder) {
  char head[1282];
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = open((folder + "/" + entry->d_name).c_str(), O_RDONLY);
    struct stat st;
    fstat(fd, &st);
    benchmark::DoNotOptimize(read(fd, head, sizeof head));
    close(fd);
  }
  closedir(dir);
}

void ChooserProgram(benchmark::State& s) {
  Program p(g_fixtures->Library(int(s.range(0))));
  for (auto _ : s) {
    p.chooser.show();
    p.chooser.hide();
  }
}

void ChooserYardstick(benchmark::State& s) {
  const std::string folder = g_fixtures->Library(int(s.range(0))) + "/SYNC";
  for (auto _ : s) HeadReadLoop(folder);
}

// ---- allocation in a full folder against a bare readdir loop

void AllocationProgram(benchmark::State& s) {
  const std::string root = g_fixtures->FullFolder();
  for (auto _ : s) benchmark::DoNotOptimize(NextFreeTriggerPath(root, "SYNC"));
}

void AllocationYardstick(benchmark::State& s) {
  const std::string folder = g_fixtures->FullFolder() + "/SYNC";
  for (auto _ : s) {
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    while (readdir(dir)) ++count;
    closedir(dir);
    benchmark::DoNotOptimize(count);
  }
}

// ---- one Accept on a three-input trigger: sheet paints, against one

// A real press and release on "Принять", and the events they cause.
void ClickAccept(Program& p) {
  auto* accept = p.main.ClientArea()->findChild<QWidget*>(QStringLiteral("SpeedButton1"));
  QTest::mouseClick(accept, Qt::LeftButton, {}, accept->rect().center());
  QApplication::processEvents();
}

void AcceptProgram(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  LoadTriggerRecord(p.state.LibraryRoot(), "SYNC\\10003.tgr", p.state.CurrentTrigger);
  for (auto _ : s) {
    s.PauseTiming();
    p.state.BeginExercise();
    p.main.LoadAnswers(p.state.CurrentTrigger);
    QApplication::processEvents();
    s.ResumeTiming();
    ClickAccept(p);  // stage 1 is right: on to stage 2
  }
}

// The sheet's paints per Accept, counted outside the timed loops.
double SheetPaintsPerAccept() {
  Program p(QUORVANE_SOURCE_DIR "/library");
  LoadTriggerRecord(p.state.LibraryRoot(), "SYNC\\10003.tgr", p.state.CurrentTrigger);
  PaintCounter paints(p.main.ClientArea());
  constexpr int kRounds = 20;
  int total = 0;
  for (int r = 0; r < kRounds; ++r) {
    p.state.BeginExercise();
    p.main.LoadAnswers(p.state.CurrentTrigger);
    QApplication::processEvents();
    const int before = paints.count;
    ClickAccept(p);
    total += paints.count - before;
  }
  return double(total) / kRounds;
}

// One repaint of the sheet as the Accept leaves it.
void AcceptYardstick(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  LoadTriggerRecord(p.state.LibraryRoot(), "SYNC\\10003.tgr", p.state.CurrentTrigger);
  p.state.BeginExercise();
  p.main.LoadAnswers(p.state.CurrentTrigger);
  p.main.acceptStage();
  QApplication::processEvents();
  for (auto _ : s) p.main.ClientArea()->repaint();
}

// ---- a help page from the menu command to its first paint, against a bare
// dialog showing the same drawn page

// Ends the modal loop of the window at its first paint.
class CloseAtFirstPaint : public QObject {
 public:
  explicit CloseAtFirstPaint(QDialog* dialog) : m_dialog(dialog) {
    dialog->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      QMetaObject::invokeMethod(m_dialog, &QDialog::reject, Qt::QueuedConnection);
    return false;
  }

 private:
  QDialog* m_dialog;
};

// Notes the window's first paint.
class PaintSeen : public QObject {
 public:
  explicit PaintSeen(QWidget* window) { window->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
  bool painted = false;
};

// "Помощь" -> "О заполнении формы", as the menu gives it, to the page's first
// paint; the window is then closed as its "Выход" closes it, so that the next
// opening shows it again. The help window is not modal: the paint is waited for.
void OpenHelpFromMenu(Program& p) {
  PaintSeen seen(&p.help);
  p.main.findChild<QAction*>(QStringLiteral("N21"))->trigger();
  while (!seen.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  p.help.reject();
}

// A dialog of the page's size showing the page already drawn.
void OpenBareDialog(const QImage& page) {
  QDialog dialog;
  auto* label = new QLabel(&dialog);
  label->setPixmap(QPixmap::fromImage(page));
  label->setGeometry(0, 0, page.width(), page.height());
  dialog.setFixedSize(page.size());
  CloseAtFirstPaint closer(&dialog);
  dialog.exec();
}

QImage HelpPage() {
  Program p(QUORVANE_SOURCE_DIR "/library");
  OpenHelpFromMenu(p);
  return p.help.HelpPicture();
}

void HelpLaterProgram(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  OpenHelpFromMenu(p);
  for (auto _ : s) OpenHelpFromMenu(p);
}

void HelpBareDialog(benchmark::State& s) {
  const QImage page = HelpPage();
  for (auto _ : s) OpenBareDialog(page);
}

// The first opening: a help window that has shown nothing yet, made before the clock starts.
void HelpFirstProgram(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    auto p = std::make_unique<Program>(QUORVANE_SOURCE_DIR "/library");
    s.ResumeTiming();
    OpenHelpFromMenu(*p);
    s.PauseTiming();
    p.reset();
    s.ResumeTiming();
  }
}

// ---- one keystroke in an answer field, against the same edit on a bare window

void TypeAndErase(QLineEdit* edit) {
  QTest::keyClick(edit, Qt::Key_C, Qt::ShiftModifier);
  QApplication::processEvents();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QApplication::processEvents();
}

void KeystrokeProgram(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  LoadTriggerRecord(p.state.LibraryRoot(), "SYNC\\10003.tgr", p.state.CurrentTrigger);
  p.main.LoadAnswers(p.state.CurrentTrigger);
  p.state.ShowAllForEditing();
  QApplication::processEvents();
  auto* edit = p.main.ClientArea()->findChild<QLineEdit*>(QStringLiteral("Edit5"));
  edit->setFocus();
  edit->setCursorPosition(int(edit->text().size()));
  for (auto _ : s) TypeAndErase(edit);
}

void KeystrokeYardstick(benchmark::State& s) {
  QMainWindow window;
  auto* client = new QWidget(&window);
  client->setFixedSize(kClientWidth, kClientHeight);
  window.setCentralWidget(client);
  auto* edit = new QLineEdit(client);
  edit->setGeometry(384, 408, 201, 21);
  window.show();
  QApplication::processEvents();
  edit->setFocus();
  for (auto _ : s) TypeAndErase(edit);
}

// ---- render of the stage-10 worksheet, against the same controls as plain widgets

// Plain combo boxes, edits and pictures where the worksheet shows its controls.
std::unique_ptr<QWidget> BareCopy(QWidget* client) {
  auto copy = std::make_unique<QWidget>();
  copy->setFixedSize(client->size());
  copy->setFont(client->font());
  copy->setAutoFillBackground(true);
  for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isVisibleTo(client)) continue;
    QWidget* made = nullptr;
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      auto* plain = new QComboBox(copy.get());
      for (int i = 0; i < box->count(); ++i) plain->addItem(box->itemText(i));
      plain->setCurrentIndex(box->currentIndex());
      made = plain;
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      made = new QLineEdit(edit->text(), copy.get());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      auto* plain = new QLabel(copy.get());
      plain->setPixmap(label->pixmap());
      made = plain;
    }
    if (!made) continue;
    made->setGeometry(w->geometry());
    made->setEnabled(w->isEnabled());
  }
  return copy;
}

void RenderProgram(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  p.Example();
  for (auto _ : s) benchmark::DoNotOptimize(p.main.RenderWorksheet());
}

void RenderYardstick(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  p.Example();
  const std::unique_ptr<QWidget> bare = BareCopy(p.main.ClientArea());
  bare->ensurePolished();
  for (auto _ : s) {
    QImage picture(kClientWidth, kClientHeight, QImage::Format_RGB32);
    picture.fill(bare->palette().color(QPalette::Window));
    bare->render(&picture, QPoint(0, 0), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    benchmark::DoNotOptimize(picture);
  }
}

// ---- JPEG: the export's encoder and the whole export, against libjpeg direct

// libjpeg with the export's settings on RGB888 rows, into memory.
size_t LibjpegDirect(const QImage& rgb, std::vector<unsigned char>& out) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = out.data();
  unsigned long size = out.size();
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(rgb.width());
  cinfo.image_height = JDIMENSION(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (buffer != out.data()) std::free(buffer);
  return size;
}

void EncodeProgram(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  p.Example();
  const QImage picture = p.main.RenderWorksheet();
  for (auto _ : s) benchmark::DoNotOptimize(EncodeJpeg(picture));
}

void EncodeYardstick(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  p.Example();
  const QImage rgb = p.main.RenderWorksheet().convertToFormat(QImage::Format_RGB888);
  std::vector<unsigned char> out(4 << 20);
  for (auto _ : s) benchmark::DoNotOptimize(LibjpegDirect(rgb, out));
}

void ExportProgram(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  p.Example();
  const QString path = QString::fromStdString(g_fixtures->Dir() + "/sheet.jpg");
  for (auto _ : s) p.main.ExportWorksheetTo(path);
}

void ExportYardstick(benchmark::State& s) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  p.Example();
  const QImage rgb = p.main.RenderWorksheet().convertToFormat(QImage::Format_RGB888);
  std::vector<unsigned char> out(4 << 20);
  for (auto _ : s) {
    benchmark::DoNotOptimize(p.main.RenderWorksheet());
    benchmark::DoNotOptimize(LibjpegDirect(rgb, out));
  }
}

// Keeps the medians (or the single runs) by name and prints nothing.
class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      std::string name = run.run_name.function_name;
      times[name] = run.GetAdjustedRealTime();
      unit = run.time_unit;
    }
  }
  std::map<std::string, double> times;
  benchmark::TimeUnit unit = benchmark::kMillisecond;
};

int RenderOnly(int renders) {
  Program p(QUORVANE_SOURCE_DIR "/library");
  p.Example();
  for (int i = 0; i < renders; ++i) {
    benchmark::DoNotOptimize(p.main.RenderWorksheet());
    QApplication::processEvents();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(quorvane);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(WorksheetFont());
  if (argc == 3 && std::strcmp(argv[1], "--renders") == 0) return RenderOnly(std::atoi(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "--sheet-paints") == 0) {
    std::printf("%.2f\n", SheetPaintsPerAccept());
    return 0;
  }

  Fixtures fixtures;
  g_fixtures = &fixtures;
  // arg, when not negative, is the benchmark's range(0).
  auto pair = [](const std::string& name, void (*program)(benchmark::State&),
                 void (*yardstick)(benchmark::State&), int arg = -1) {
    g_registered.push_back(name + "/program");
    for (auto* b : {benchmark::RegisterBenchmark((name + "/program").c_str(), program),
                    benchmark::RegisterBenchmark((name + "/yardstick").c_str(), yardstick)}) {
      b->Unit(benchmark::kMillisecond);
      if (arg >= 0) b->Arg(arg);
    }
  };
  for (int n : {1000, 10000})
    pair("chooser opening, " + std::to_string(n) + " triggers", ChooserProgram, ChooserYardstick,
         n);
  pair("allocation, 50,001 files", AllocationProgram, AllocationYardstick);
  pair("Accept and its repaint", AcceptProgram, AcceptYardstick);
  pair("help page, first opening", HelpFirstProgram, HelpBareDialog);
  pair("help page, later openings", HelpLaterProgram, HelpBareDialog);
  pair("keystroke in an answer field", KeystrokeProgram, KeystrokeYardstick);
  pair("render of a stage-10 worksheet", RenderProgram, RenderYardstick);
  pair("JPEG encode", EncodeProgram, EncodeYardstick);
  pair("whole export", ExportProgram, ExportYardstick);
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  // One row per pair: figure, program, yardstick, ratio (tab-separated).
  // In the order of registration, whatever order they ran in.
  for (const std::string& name : g_registered) {
    const double time = collector.times[name];
    const std::string suffix = "/program";
    if (name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string figure = name.substr(0, name.size() - suffix.size());
    const auto yard = collector.times.find(figure + "/yardstick");
    if (yard == collector.times.end()) continue;
    std::printf("%s (ms)\t%.3f\t%.3f\t%.2f\n", figure.c_str(), time, yard->second,
                time / yard->second);
  }
  return 0;
}
