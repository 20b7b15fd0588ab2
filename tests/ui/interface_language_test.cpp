// The messages in the interface's language: the Russian translation compiled
// into the program words every kind, English only when the translation cannot
// be had, and the boxes the windows raise and Qt's file dialog say it in Russian,
// on a desktop whose environment asks for English.

#include "widgets/interface_language.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <cerrno>

#include "data/library_location.h"
#include "dialogs/trigger_chooser.h"
#include "main_util.h"
#include "mainwindow/main_window.h"
#include "widgets/error_box.h"

using namespace testutil;
using quorvane::Message;
using quorvane::MessageKind;

namespace {

// One row of the table test: the label QtTest prints, the message to word, and the Russian
// expected for it as UTF-8 bytes, which is why russianMessages() turns it into a QString before
// comparing.
struct Worded {
  const char* name;
  Message message;
  const char* russian;
};

// The table is shared by russianMessages_data(), which hands out row numbers, and
// russianMessages(), which looks them up again, so both must see the same rows in the same order.
const std::vector<Worded>& RussianCases() {
  using quorvane::IoError;
  // Built once, on the first call; the reference returned and the label pointers given to QtTest
  // therefore stay valid for the rest of the run.
  static const std::vector<Worded> cases = {
      {"file not found", IoError(ENOENT), "Файл не найден"},
      {"invalid filename", IoError(ENOTDIR), "Недопустимое имя файла"},
      {"too many open files", IoError(EMFILE), "Слишком много открытых файлов"},
      {"file access denied", IoError(EROFS), "Доступ к файлу запрещён"},
      {"read beyond end", Message(MessageKind::ReadBeyondEndOfFile), "Чтение за концом файла"},
      {"disk full", IoError(ENOSPC), "Диск переполнен"},
      {"symlink loop", IoError(ELOOP),
       "Ошибка ввода-вывода: слишком много уровней символических ссылок"},
      {"unnamed errno", IoError(4000), "Ошибка ввода-вывода: код ошибки 4000"},
      {"cannot create file", Message(MessageKind::CannotCreateFile).At("/home/s/лист.jpg"),
       "Не удаётся создать файл /home/s/лист.jpg"},
      {"resource not found", Message(MessageKind::ResourceNotFound).With("stp"),
       "Ресурс stp не найден"},
      {"jpeg error", Message(MessageKind::JpegError, 12), "Ошибка JPEG №12"},
      {"invalid trigger file", Message(MessageKind::InvalidTriggerFile),
       "Недопустимый файл триггера"},
      {"library unopenable",
       Message(MessageKind::LibraryUnopenable)
           .At("/srv/lab")
           .Naming("--library")
           .Because(IoError(EACCES)),
       "Папку библиотеки «/srv/lab», указанную параметром ‑‑library, не удаётся открыть: "
       "Доступ к файлу запрещён"},
      {"library missing",
       Message(MessageKind::LibraryMissing).At("/srv/lab").Naming("the setting LibraryFolder"),
       "Папка библиотеки «/srv/lab», указанная настройкой LibraryFolder, не существует"},
      {"library gone", Message(MessageKind::LibraryGone).At("/srv/lab"),
       "Папка библиотеки «/srv/lab» не существует"},
      {"lab.ini boolean",
       Message(MessageKind::LabSettingsIgnored)
           .Because(Message(MessageKind::LabNotBoolean)
                        .At("/srv/lab/lab.ini")
                        .OnLine(3)
                        .With("ShowWrongCells")
                        .With("x")),
       "/srv/lab/lab.ini, строка 3: ShowWrongCells должен быть true или false, а не «x»; все "
       "настройки лаборатории остаются по умолчанию"},
      {"lab.ini refused change",
       Message(MessageKind::LabSettingsUnchanged)
           .Because(Message(MessageKind::LabSettingsTooLarge).At("/srv/lab/lab.ini").With("64")),
       "/srv/lab/lab.ini больше 64 КиБ, а файл настроек таким не бывает; ничего не изменено"},
      {"not a regular file", Message(MessageKind::NotRegularFile), "Не обычный файл"},
      {"file locked", Message(MessageKind::FileLocked), "Файл заблокирован другой программой"},
      {"lab.ini unreadable",
       Message(MessageKind::LabSettingsUnreadable).At("/srv/lab/lab.ini").Because(IoError(EIO)),
       "/srv/lab/lab.ini: Ошибка ввода-вывода: сбой носителя или устройства"},
      {"not durable", Message(MessageKind::NotDurable).Because(IoError(ENOSPC)),
       "Сохранено, но запись на диск не подтверждена: Диск переполнен"},
  };
  return cases;
}

// Collects the names between braces, so "{path}: {reason}" gives path and reason. As a set it
// ignores order and repetition, which lets a translation move its placeholders about but not lose
// or add one.
QSet<QString> Placeholders(const QString& text) {
  QSet<QString> names;
  static const QRegularExpression placeholder(QStringLiteral("\\{([a-z0-9]+)\\}"));
  for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) names << m.captured(1);
  return names;
}

// ELOOP has no message kind of its own: its English is the bare number, 40 on Linux, while its
// Russian gives a reason. That makes it a good probe for which language is in force.
const Message kLoop = quorvane::IoError(ELOOP);

}  // namespace

class InterfaceLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The compiled-in resources have to be registered before any slot opens a path under ":/i18n".
    Q_INIT_RESOURCE(quorvane);
    // main() set an English desktop, and Qt reads it so until the interface is set up.
    QCOMPARE(QLocale::system().language(), QLocale::English);
    // The default locale is checked as well as the system's, since localeIsRussian() later expects
    // both to have changed.
    QCOMPARE(QLocale().language(), QLocale::English);
  }

  // QtTest runs the slots in the order they are declared. These rows come before the first
  // successful InstallRussian(), because a translator already installed would answer in Russian
  // and hide the fallback to English.
  void missingOrBrokenTranslationGivesEnglish_data() {
    QTest::addColumn<QByteArray>("content");  // of the translation file; "-" for none
    QTest::newRow("missing") << QByteArray("-");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x3c\xb8\x64\x18\xca\xef\x9c\x95 not a translation",
                                           30);
    // The cut-short row starts from the real translation, so its beginning is genuine and only the
    // rest is missing: the first 40 bytes are kept.
    QFile real(QStringLiteral(":/i18n/quorvane_ru.qm"));
    QVERIFY(real.open(QIODevice::ReadOnly));
    QTest::newRow("cut short") << real.readAll().left(40);
  }

  void missingOrBrokenTranslationGivesEnglish() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quorvane_ru.qm"));
    // A content of "-" leaves the path without a file, while empty content still creates a file of
    // no bytes, so the two cases stay distinct.
    if (content != "-") {
      QFile out(file);
      // The QFile lives only in this block: leaving it flushes and closes the file, so
      // InstallRussian() reads the full content.
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(content);
    }
    // A file that cannot be used must be reported by false, and the lookups below must then fall
    // through to the English wording.
    QVERIFY(!quorvane::InstallRussian(*QCoreApplication::instance(), file));
    QCOMPARE(quorvane::MessageText(kLoop), QStringLiteral("I/O error 40"));
    QCOMPARE(quorvane::MessageText(quorvane::IoError(EACCES)),
             QStringLiteral("File access denied"));
  }

  // Every kind, every errno reason and every library source has its Russian, with
  // the placeholders its English has (IoError trades its number for the reason).
  void everyTextIsTranslated() {
    // This translator is loaded but not installed, and is asked directly: it gives an empty string
    // for a text it lacks, where the application's own lookup would quietly give the English back
    // and hide the gap.
    QTranslator russian;
    QVERIFY(russian.load(QStringLiteral(":/i18n/quorvane_ru.qm")));
    for (const MessageKind kind : quorvane::AllMessageKinds()) {
      // These two kinds are exempt: no Russian is asked for them.
      if (kind == MessageKind::None || kind == MessageKind::Text) continue;
      const QString english = QString::fromUtf8(quorvane::MessageTemplate(kind));
      // The English template is itself the lookup key, so rewording it without updating the
      // translation makes this come back empty.
      const QString translated =
          russian.translate(quorvane::kMessageContext, quorvane::MessageTemplate(kind));
      QVERIFY2(!translated.isEmpty(), qPrintable(english));
      // The names must match exactly, since a placeholder the translation misspells would not be
      // filled in. IoError is the exception: its Russian must hold {reason} and nothing else.
      QSet<QString> expected = Placeholders(english);
      if (kind == MessageKind::IoError) expected = {QStringLiteral("reason")};
      QCOMPARE(Placeholders(translated), expected);
    }
    // The reasons have a context of their own, and a failure prints the English reason that has no
    // Russian.
    for (const int err : quorvane::NamedErrnos())
      QVERIFY2(!russian.translate(quorvane::kReasonContext, quorvane::ErrnoReason(err)).isEmpty(),
               quorvane::ErrnoReason(err));
    // The sources are listed by hand, so a new one is checked only after it is added here.
    for (const auto source :
         {quorvane::LibrarySource::CommandLine, quorvane::LibrarySource::Environment,
          quorvane::LibrarySource::Setting, quorvane::LibrarySource::WorkingDirectory,
          quorvane::LibrarySource::Installed}) {
      // Kept in a string of its own so that the pointer from c_str() stays valid for both the
      // lookup and the failure text.
      const std::string term(quorvane::LibrarySourceName(source));
      QVERIFY2(!russian.translate("Term", term.c_str()).isEmpty(), term.c_str());
    }
  }

  void russianMessages_data() {
    // Installing here is enough for the whole table, as QtTest calls the data function once,
    // before the first row runs.
    QVERIFY(quorvane::InstallRussian(*QCoreApplication::instance()));
    // Only the index travels through the QtTest table, so Message does not have to be registered
    // as a metatype.
    QTest::addColumn<int>("row");
    for (std::size_t k = 0; k < RussianCases().size(); ++k)
      QTest::newRow(RussianCases()[k].name) << int(k);
  }

  void russianMessages() {
    QFETCH(int, row);
    const Worded& c = RussianCases()[std::size_t(row)];
    // MessageText() goes through the installed translation, while English() below does not;
    // checking both on the same message shows that installing Russian leaves the core's wording
    // alone.
    QCOMPARE(quorvane::MessageText(c.message), QString::fromUtf8(c.russian));
    // The core's own text stays English, as the command-line tool prints it.
    QVERIFY(QString::fromStdString(c.message.English()) != QString::fromUtf8(c.russian));
  }

  // The locale is Russian, for Qt as for us, whatever the environment says.
  void localeIsRussian() {
    // Several slots install Russian again and expect true each time, so the call has to bear
    // repetition within one process.
    QVERIFY(quorvane::InstallRussian(*QCoreApplication::instance()));
    // The environment still asks for English after the call, so the Russian locale seen below
    // cannot have come from LANGUAGE.
    QCOMPARE(qgetenv("LANGUAGE"), QByteArray("en"));
    // The system locale and the default one are separate in Qt, and code may consult either, so
    // both must be ru_RU.
    QCOMPARE(QLocale::system().name(), QStringLiteral("ru_RU"));
    QCOMPARE(QLocale().name(), QStringLiteral("ru_RU"));
  }

  // Qt's own file dialog, as the export opens it: its labels and buttons in
  // Russian, a file's date in the Russian way.
  void fileDialogIsRussian() {
    // The language has to be in place before the dialog is built, because the dialog words its
    // labels and buttons while it is being constructed.
    QVERIFY(quorvane::InstallRussian(*QCoreApplication::instance()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("лист.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Qt sets a file's time only while the file is open. The fixed date makes the expected text
    // exact, and day 30 cannot be taken for a month, so the order of day and month is really
    // tested.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 30), QTime(22, 15)),
                             QFileDevice::FileModificationTime));
    file.close();
    const QString folder = dir.filePath(QStringLiteral("Документы"));
    QVERIFY(QDir().mkdir(folder));
    QFileDialog dialog(nullptr, QStringLiteral("Выберите файл для записи"), dir.path());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The labels, buttons and model looked up below are child widgets and objects of Qt's own
    // dialog; a native one would not offer them.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    // A label that is missing gives a text such as "(no lookInLabel)", so the comparison fails
    // with its name instead of following a null pointer.
    const auto label = [&](const char* name) {
      auto* found = dialog.findChild<QLabel*>(QLatin1String(name));
      return found ? found->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    };
    QCOMPARE(label("lookInLabel"), QStringLiteral("Перейти к:"));
    QCOMPARE(label("fileNameLabel"), QStringLiteral("&Имя файла:"));
    QCOMPARE(label("fileTypeLabel"), QStringLiteral("Типы файлов:"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Сохранить"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    // The model's columns are name 0, size 1, type 2 and date 3.
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Дата изменения"));
    // The model gathers file details in the background, so the date may be empty at first; the
    // check is repeated until it arrives or the time runs out.
    QTRY_COMPARE(model->index(path, 3).data().toString(), QStringLiteral("30.12.2026 22:15"));
    // Debian's Qt Russian lacks the folder's type; the program's translation has it.
    QTRY_COMPARE(model->index(folder, 2).data().toString(), QStringLiteral("Папка"));
    // A file's type is its MIME comment, in the default locale's language.
    QCOMPARE(model->index(path, 2).data().toString(), QStringLiteral("Изображение JPEG"));
  }

  // An error that ends a command is shown in Russian with its full stop.
  void errorBoxSaysItInRussian() {
    // This slot does not install Russian itself; in a full run the earlier slots have done so. The
    // error thrown inside the command is caught by RunCommand() and shown in a box, whose text
    // AnswerModal() returns.
    const QString shown =
        AnswerModal([] { quorvane::RunCommand(nullptr, [] { quorvane::ThrowIoError(EROFS); }); });
    // The table words EROFS without a full stop; the stop here is added by the box.
    QCOMPARE(shown, QStringLiteral("Доступ к файлу запрещён."));
  }

  // A trigger file that is a symlink loop is named in the chooser's box with its reason.
  void chooserNamesALoopByItsReason() {
    TempLibrary lib;
    // A readable trigger stands beside the broken one, so the folder is not simply unusable: the
    // box must name 10001 alone.
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    // The target is relative and is the link's own name, so following it leads back to itself and
    // opening it fails with ELOOP.
    QVERIFY(symlink("10001.tgr", lib.Path(QStringLiteral("SYNC/10001.tgr")).toLocal8Bit()) == 0);
    Program p(lib.Root());
    p.main->show();
    QString error;
    // The watcher must be armed before the chooser opens, since chooseSynchronous() does not
    // return while the chooser is up.
    QTimer* watcher = WhenModal([&](QWidget*) {
      // The box comes up over the chooser once it is shown.
      QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The text is copied before the click that closes the box. Rejecting the chooser afterwards
      // ends its modal loop and lets the test go on.
      error = box->text();
      box->button(QMessageBox::Ok)->click();
      p.chooser->reject();
    });
    p.main->chooseSynchronous();
    // The callback holds references to locals of this slot, so the timer must go before they do.
    delete watcher;
    QCOMPARE(error, QStringLiteral("Не удалось прочитать файлы триггеров:\nSYNC\\10001.tgr: "
                                   "Ошибка ввода-вывода: слишком много уровней символических "
                                   "ссылок."));
  }
};

// A main of its own instead of QTEST_MAIN, because the environment has to be set before
// QApplication is constructed and Qt looks at the locale.
int main(int argc, char** argv) {
  // A desktop that asks for English everywhere it can.
  qputenv("LANG", "en_US.UTF-8");
  // LC_ALL outranks LANG and the single LC_ variables, so a developer's own Russian settings
  // cannot leak into the test.
  qputenv("LC_ALL", "en_US.UTF-8");
  qputenv("LANGUAGE", "en");
  QApplication app(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  InterfaceLanguageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "interface_language_test.moc"
