// The preview window as the user meets it: keys, go to page, search, progress, the page
// control, saving and loading report files, and a hostile report file at every zoom.
#include "previewfixture.h"

#include "preview/rpprogressform.h"
#include "printing/sheetrecorder.h"
#include "report/export/rpexportfilterlibrary.h"
#include "report/model/customreport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace previewtest;

namespace {

// Gives the search result list's lines in order. When nothing matched, that is the single line "No
// matching text".
QStringList ResultLines(const TRpStandardPreview& w)
{
    QStringList out;
    for (int i = 0; i < w.SearchResultBox->count(); ++i)
        out << w.SearchResultBox->item(i)->text();
    return out;
}

// Types any Unicode text into `w` as key events (QTest's own typing knows only ASCII).
void TypeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    for (const QChar ch : text) {
        // Each character goes out as its own press and release with Qt::Key_unknown, so the
        // receiving widget takes the character from the event text rather than from a key code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// The text of the next message box, which is then closed.
void AnswerMessage(QString& text)
{
    // The handler runs later, when the next modal dialog opens during the caller's following call.
    // `text` is captured by reference, so the caller's string must still exist at that point.
    WhenModal([&text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            box->accept();
        } else {
            // Any other dialog is closed and leaves a marker text, so a comparison fails instead
            // of the test hanging on an open dialog.
            text = u"unexpected dialog"_s;
            modal->close();
        }
    });
}

// Saves through the save dialog: the file typed, the filter chosen (0-based entry).
void SaveThroughDialog(TRpStandardPreview& w, const QString& file, int entry)
{
    // `file` and `entry` are copied into the handler because it runs only after this function has
    // registered it.
    WhenModal([file, entry](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A failed ASSERT here returns only from the handler, leaving the dialog open.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Save report"_s);
        ChooseFile(dialog, file, entry);
    });
    // Triggering the action opens the save dialog, which the handler registered above then
    // answers.
    w.SaveReportAction->trigger();
}

// Pages count from 1 through PageCount. Serialising each page lets two recorders be compared byte
// for byte.
QList<QByteArray> PagesOf(TRpPrinter& printer)
{
    QList<QByteArray> out;
    for (int n = 1; n <= printer.PageCount(); ++n)
        out << printer.PageImage(n)->Serialize();
    return out;
}

class PreviewWindow : public ::testing::Test {
protected:
    void TearDown() override
    {
        // window_ is a QPointer, so it is already null when the window has deleted itself, as
        // Escape does.
        if (window_)
            window_->close();
        // Pending deletions run first, so the count sees only windows that are really still alive.
        FlushDeletes();
        EXPECT_EQ(PreviewWindowsOpen(), 0);
    }
    // Each inner list holds one page's texts. The recorder stays in printer_ so it outlives the
    // window opened on it.
    TRpStandardPreview* OpenOn(const QList<QStringList>& pages)
    {
        printer_ = Recorded(pages);
        window_ = Open(*printer_);
        return window_;
    }
    std::unique_ptr<TRpPrinter> printer_;
    QPointer<TRpStandardPreview> window_;
};

} // namespace

// The steps run in this order on purpose, each starting on the page the one before left. From page
// 1: Ctrl+Page Down goes to 5, Page Up to 4, Ctrl+Page Up to 1, Shift+Page Down to 2, End to 5,
// Page Down stays on 5, and Home goes back to 1.
TEST_F(PreviewWindow, KeysTurnPagesAndEscapeCloses)
{
    TRpStandardPreview* w = OpenOn({ { u"1"_s }, { u"2"_s }, { u"3"_s }, { u"4"_s }, { u"5"_s } });
    ASSERT_TRUE(w);
    EXPECT_TRUE(printer_->ShowingPreview());
    w->RpPreview->setFocus();
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } steps[] = {
        { "Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, 5 },
        { "Page Up", Qt::Key_PageUp, Qt::NoModifier, 4 },
        { "Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier, 1 },
        { "Shift+Page Down", Qt::Key_PageDown, Qt::ShiftModifier, 2 },
        { "End", Qt::Key_End, Qt::NoModifier, 5 },
        { "Page Down past the end", Qt::Key_PageDown, Qt::NoModifier, 5 },
        { "Home", Qt::Key_Home, Qt::NoModifier, 1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The key goes to whichever widget holds focus at that moment, as a user's key press
        // would.
        QTest::keyClick(QApplication::focusWidget(), s.key, s.modifiers);
        EXPECT_EQ(w->RpPreview->PageNumber(), s.page);
        EXPECT_EQ(w->StatusPage->text(), u"Page %1 of 5"_s.arg(s.page));
        // Thumbnail rows count from 0 while pages count from 1, so page 3 is row 2.
        EXPECT_EQ(w->ThumbGrid->currentIndex().row(), s.page - 1);
        EXPECT_TRUE(w->RpPreview->Image()->HasPicture());
    }
    // Escape closes the window, and the deletion only happens once FlushDeletes runs. After that
    // the QPointer reads null and the recorder no longer reports a preview as shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    FlushDeletes();
    EXPECT_TRUE(window_.isNull());
    EXPECT_FALSE(printer_->ShowingPreview());
}

// A run that fails frees its recorder while the window shows it: the window lets go and closes.
TEST_F(PreviewWindow, RecorderFreedFirstClosesTheWindow)
{
    TRpStandardPreview* w = OpenOn({ { u"1"_s }, { u"2"_s } });
    ASSERT_TRUE(w);
    // Moves to page 2 first, so a picture is on screen when the recorder goes away.
    w->ChangePage(2);
    // The window drops its recorder pointer and its picture right away. Its own deletion waits for
    // FlushDeletes.
    printer_.reset();
    EXPECT_EQ(w->Recorder(), nullptr);
    EXPECT_FALSE(w->RpPreview->Image()->HasPicture());
    FlushDeletes();
    EXPECT_TRUE(window_.isNull());
}

TEST_F(PreviewWindow, GoToPageReadsAWholeNumberElsePageOne)
{
    TRpStandardPreview* w = OpenOn({ { u"1"_s }, { u"2"_s }, { u"3"_s } });
    ASSERT_TRUE(w);
    // Registers the answer for the input dialog, then opens it, and returns the page shown
    // afterwards. The title's range comes from the three pages.
    auto answer = [&](const QString& text, bool accept) {
        WhenModal([text, accept](QWidget* modal) {
            auto* box = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), u"Select a page from 1 to 3"_s);
            EXPECT_EQ(box->labelText(), u"Go to page >>"_s);
            box->setTextValue(text);
            accept ? box->accept() : box->reject();
        });
        w->GotoPageButton->trigger();
        return w->RpPreview->PageNumber();
    };
    EXPECT_EQ(answer(u"3"_s, true), 3);
    // Cancel ignores the typed 7 and leaves the window on page 3, where the first answer put it.
    EXPECT_EQ(answer(u"7"_s, false), 3) << "cancel stays on the current page";
    EXPECT_EQ(answer(u"abc"_s, true), 1);
}

TEST_F(PreviewWindow, SearchListsMatchingPagesWithAndWithoutMatchCase)
{
    TRpStandardPreview* w
        = OpenOn({ { u"Invoice"_s }, { u"Total 1,234.50"_s }, { u"Łódź"_s }, { u"Σύνολο"_s, u"Total"_s } });
    ASSERT_TRUE(w);
    auto search = [&](const QString& text, bool matchCase) {
        WhenModal([text, matchCase](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), u"DedezAvodor Preview : Text Search"_s);
            TypeInto(dialog->EditSearch, text);
            dialog->CheckCase->setChecked(matchCase);
            QTest::mouseClick(dialog->BSearch, Qt::LeftButton);
        });
        w->FindButton->trigger();
        return ResultLines(*w);
    };
    // Without match case "TOTAL" matches "Total" on pages 2 and 4. Page 4 holds two texts and is
    // still listed only once.
    EXPECT_EQ(search(u"TOTAL"_s, false), (QStringList { u"Page 2"_s, u"Page 4"_s }));
    EXPECT_TRUE(w->SearchResultBox->isEnabled());
    EXPECT_EQ(w->SearchLabel->text(), u"TOTAL"_s);
    EXPECT_EQ(w->Tabs->currentWidget(), w->TabSearch);
    // The lowercase Greek search matches the uppercase text on page 4, so case folding also works
    // outside ASCII.
    EXPECT_EQ(search(u"σύνολο"_s, false), (QStringList { u"Page 4"_s }));

    // With match case, "TOTAL" no longer matches "Total", and the list then holds only the
    // no-match line and is disabled.
    EXPECT_EQ(search(u"TOTAL"_s, true), (QStringList { u"No matching text"_s }));
    EXPECT_FALSE(w->SearchResultBox->isEnabled());
    // 'A' is not the low byte of Ł.
    EXPECT_EQ(search(u"A"_s, true), (QStringList { u"No matching text"_s }));

    // Cancel leaves the last results.
    WhenModal(
        [](QWidget* modal) { QTest::mouseClick(qobject_cast<TSearchDlg*>(modal)->BCancel, Qt::LeftButton); });
    w->FindButton->trigger();
    EXPECT_EQ(ResultLines(*w), (QStringList { u"No matching text"_s }));
}

TEST_F(PreviewWindow, SearchOnPagesWithoutTextFindsNothing)
{
    // Two pages with no text items at all.
    TRpStandardPreview* w = OpenOn({ {}, {} });
    ASSERT_TRUE(w);
    // Runs the search directly, with no dialog.
    w->RunSearch(u"x"_s, false);
    EXPECT_EQ(ResultLines(*w), (QStringList { u"No matching text"_s }));
    EXPECT_FALSE(w->SearchResultBox->isEnabled());
}

TEST_F(PreviewWindow, ProgressShowsStepsOfFiveAndClearsAtTheEnd)
{
    // A run still recording.
    printer_ = std::make_unique<TRpPrinter>();
    // The document is started and a page added, but the document is not ended, so the recording is
    // still in progress when the window opens.
    printer_->StartDocument();
    printer_->NewPage();
    window_ = Open(*printer_);
    ASSERT_TRUE(window_);
    EXPECT_EQ(window_->StatusProgress->text(), u"0%"_s);
    // 3 and 4 leave the panel unchanged and 5 shows. Only multiples of five reach the panel.
    for (int percent : { 3, 4, 5 })
        printer_->SetProgressValue(percent);
    QApplication::processEvents();
    EXPECT_EQ(window_->StatusProgress->text(), u"5%"_s);
    // 100 clears the panel instead of showing "100%".
    printer_->SetProgressValue(100);
    QApplication::processEvents();
    EXPECT_EQ(window_->StatusProgress->text(), QString());
    // A value after 100 shows again, so clearing the panel is not permanent.
    printer_->SetProgressValue(40);
    QApplication::processEvents();
    EXPECT_EQ(window_->StatusProgress->text(), u"40%"_s);
    // The end of the run clears the panel also when the report reported no 100 %.
    printer_->EndDocument();
    QApplication::processEvents();
    EXPECT_EQ(window_->StatusProgress->text(), QString());
}

TEST_F(PreviewWindow, ZoomCommandsAndBounds)
{
    TRpStandardPreview* w = OpenOn({ { u"1"_s } });
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ZoomFit->isChecked()) << "a recorder without a report opens zoomed to fit";
    EXPECT_EQ(w->RpPreview->ZoomState(), rpZoomToFit);
    w->Zoom100->trigger();
    EXPECT_EQ(w->RpPreview->Zoom(), 100);
    EXPECT_EQ(w->RpPreview->Image()->size(), QSize(w->RpPreview->Image()->size()));
    const QSize at100 = w->RpPreview->Image()->size();
    // 1 and 2001 are both refused and the zoom stays at 100. The hostile-file test below uses 2
    // and 2000.
    for (int refused : { 1, 2001 }) {
        w->RpPreview->SetZoom(refused);
        EXPECT_EQ(w->RpPreview->Zoom(), 100);
    }
    w->RpPreview->SetZoom(200);
    // The width minus 4 pixels doubles, and those 4 pixels do not scale. For example, 604 pixels
    // at 100 % should become 1204 ± 1 at 200 %.
    EXPECT_NEAR(w->RpPreview->Image()->width() - 4, 2 * (at100.width() - 4), 1);
    w->ZoomToWidth->trigger();
    EXPECT_EQ(w->RpPreview->ZoomState(), rpZoomToWidth);
    // Zoom to width never makes the page wider than the viewport.
    EXPECT_LE(w->RpPreview->Image()->width(), w->RpPreview->viewport()->width());
}

TEST_F(PreviewWindow, WithoutThumbnailsAndSearchThePageControlIsHidden)
{
    // `form` owns the report, and the report owns the object handed to the recorder as its window,
    // so everything is freed when this test ends.
    QObject form;
    auto* report = new TCustomReport(&form);
    report->PrevShowThumbs = false;
    report->PrevShowSearch = false;
    // rpZoomOther opens the window at 100 %, which the checked Zoom100 shows.
    report->PrevInitialZoom = rpZoomOther;
    report->ReportTitle = u"Register"_s;
    printer_ = Recorded({ { u"1"_s } });
    printer_->SetReportWindow(new QObject(report));
    window_ = Open(*printer_);
    ASSERT_TRUE(window_);
    EXPECT_FALSE(window_->Tabs->isVisible());
    EXPECT_FALSE(window_->FindButton->isVisible());
    EXPECT_TRUE(window_->Zoom100->isChecked());
    EXPECT_EQ(window_->StatusTitle->text(), u"Register"_s);
    // With the page control hidden, the preview starts at the left edge of the central widget's
    // contents.
    EXPECT_EQ(window_->RpPreview->geometry().left(), window_->centralWidget()->contentsRect().left());
    window_->close();
}

TEST_F(PreviewWindow, SavedReportFileLoadsBackWithTheSamePages)
{
    QTemporaryDir dir;
    TRpStandardPreview* w = OpenOn({ { u"Invoice 1"_s }, { u"Total 12.50"_s }, { u"Σύνολο"_s } });
    ASSERT_TRUE(w);
    // The pages are captured before saving so the loaded copy can be compared with them.
    const QList<QByteArray> shown = PagesOf(*printer_);
    const QString file = dir.filePath(u"copy"_s);
    // Filter entry 0 is used with a name that has no extension.
    SaveThroughDialog(*w, file, 0);
    ASSERT_TRUE(QFile::exists(file + u".BRP"_s)) << "the report file's extension is added";

    // Loaded into another preview, the pages are the same pictures.
    auto other = Recorded({ { u"other"_s } });
    TRpStandardPreview* second = Open(*other);
    ASSERT_TRUE(second);
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Load report"_s);
        ChooseFile(dialog, file + u".BRP"_s);
    });
    second->LoadReportAction->trigger();
    EXPECT_EQ(PagesOf(*other), shown);
    EXPECT_EQ(second->StatusPage->text(), u"Page 1 of 3"_s);
    // After a load the status title shows the file's path.
    EXPECT_EQ(second->StatusTitle->text(), file + u".BRP"_s);
    EXPECT_EQ(second->ThumbGrid->model()->rowCount(), 3);
    EXPECT_FALSE(second->PrintSetup->isEnabled());
    // The second window is not held by the fixture, so it is closed and deleted here.
    second->close();
    FlushDeletes();
}

TEST_F(PreviewWindow, UnreadableFilesAreReportedAndThePagesStay)
{
    QTemporaryDir dir;
    TRpStandardPreview* w = OpenOn({ { u"Kept 1"_s }, { u"Kept 2"_s } });
    ASSERT_TRUE(w);
    // Page 2 is shown so the test can see that a failed load keeps the current page as well as the
    // pages.
    w->ChangePage(2);
    const QList<QByteArray> shown = PagesOf(*printer_);

    QString message;
    // The answer is registered before the load because the message box is modal and opens during
    // the call.
    AnswerMessage(message);
    w->LoadReportFrom(dir.filePath(u"missing.BRP"_s));
    EXPECT_EQ(message, u"File does not exist"_s);

    const QString damaged = dir.filePath(u"damaged.BRP"_s);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes 200 filler bytes that are not a report file.
    f.write(QByteArray(200, '\x7f'));
    f.close();
    AnswerMessage(message);
    w->LoadReportFrom(damaged);
    EXPECT_TRUE(message.contains(damaged)) << message.toStdString();

    // Both failures leave the recorder's pages, the page shown and the status text as they were.
    EXPECT_EQ(PagesOf(*printer_), shown);
    EXPECT_EQ(w->RpPreview->PageNumber(), 2);
    EXPECT_TRUE(w->RpPreview->Image()->HasPicture());
    EXPECT_EQ(w->StatusPage->text(), u"Page 2 of 2"_s);
}

TEST_F(PreviewWindow, SaveWhereNoFileCanBeMadeSaysSoAndWritesNothing)
{
    QTemporaryDir dir;
    TRpStandardPreview* w = OpenOn({ { u"new"_s } });
    ASSERT_TRUE(w);
    // The folder named in the path is a file.
    const QString notAFolder = dir.filePath(u"plain"_s);
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("contents");
    plain.close();
    // The path runs through a file as if it were a folder, so no file can be created there.
    const QString file = notAFolder + u"/report.BRP"_s;
    QString message;
    AnswerMessage(message);
    // Saves directly with filter entry 1, with no dialog.
    w->SaveReportTo(file, 1);
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), QByteArray("contents"));
    // Afterwards the folder still holds only the plain file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"plain"_s });
}

TEST_F(PreviewWindow, PrintSendsTheShownPagesToThePrinter)
{
    SheetRecorder sheets;
    // The print target is shared by every recorder. Restore puts it back to null on any exit from
    // the test, including a failed ASSERT.
    TRpPrinter::SetSharedPrintTarget(&sheets);
    struct Restore {
        ~Restore() { TRpPrinter::SetSharedPrintTarget(nullptr); }
    } restore;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"two.BRP"_s);
    // A temporary recorder writes the two-page file and is freed at once.
    Recorded({ { u"one"_s }, { u"two"_s } })->SaveToFile(file);
    printer_ = std::make_unique<TRpPrinter>(true);
    window_ = Open(*printer_);
    ASSERT_TRUE(window_);
    window_->LoadReportFrom(file);
    EXPECT_TRUE(window_->Print->isEnabled());
    EXPECT_FALSE(window_->PrintSetup->isEnabled()) << "loaded pages have no report to set up";
    window_->Print->trigger();
    // Printing makes one sheet per loaded page, and the last call recorded is "end".
    ASSERT_EQ(sheets.sheets.size(), 2u);
    EXPECT_EQ(sheets.calls.last(), u"end"_s);
    EXPECT_FALSE(sheets.sheets[1]->Picture().Records().empty());
    window_->close();
    FlushDeletes();
}

// A report file whose page is one pixel wide: every zoom stretches its text enormously, and
// between 5 % and 15 % the font engine was asked for glyph bitmaps it could not make.
TEST_F(PreviewWindow, HostileFontFileSurvivesEveryZoom)
{
    TRpStandardPreview* w = OpenOn({ { u"before"_s } });
    ASSERT_TRUE(w);
    // The fixture folder comes from a build-time macro.
    w->LoadReportFrom(QStringLiteral(BILLORA_FIXTURES_DIR "/hostile-font.brp"));
    ASSERT_EQ(printer_->PageCount(), 1);
    ASSERT_TRUE(w->RpPreview->Image()->HasPicture());
    // Forces real painting: the visible part of the page (a 64×64 corner when none is visible),
    // the thumbnails, a scroll halfway down, and then the whole window. The test passes by
    // finishing without a crash.
    auto paint = [&] {
        TRpPreviewImage* image = w->RpPreview->Image();
        const QRect visible = image->visibleRegion().boundingRect();
        (void)image->grab(visible.isEmpty() ? QRect(0, 0, 64, 64) : visible);
        (void)w->ThumbGrid->grab();
        w->RpPreview->verticalScrollBar()->setValue(w->RpPreview->verticalScrollBar()->maximum() / 2);
        QApplication::processEvents();
        (void)w->grab();
    };
    // The list covers the range from 5 to 15 several times, along with both ends of the accepted
    // zoom range.
    for (int zoom : { 2, 5, 8, 10, 12, 15, 25, 50, 100, 400, 2000 }) {
        SCOPED_TRACE(zoom);
        w->RpPreview->SetZoom(zoom);
        paint();
    }
    w->ZoomFit->trigger();
    paint();
    w->ZoomToWidth->trigger();
    paint();
}

TEST(ProgressForm, MovesOnMultiplesOfFiveAndCancelAsksTheRecorder)
{
    TRpPrinter printer;
    TRpProgressForm form(printer);
    // The form only receives progress values after it is set as the recorder's target.
    printer.SetProgressTarget(&form);
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Printing progress"_s);
    // 37 is not a multiple of five, so the gauge stays at 0 until the value 40 arrives.
    printer.SetProgressValue(37);
    QApplication::processEvents();
    EXPECT_EQ(form.Gauge->value(), 0);
    printer.SetProgressValue(40);
    QApplication::processEvents();
    EXPECT_EQ(form.Gauge->value(), 40);
    EXPECT_EQ(form.Info->text(), u"40%  Completed"_s);
    EXPECT_FALSE(printer.Cancelled());
    // Clicking Cancel on the form sets the recorder's cancelled state.
    QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    EXPECT_TRUE(printer.Cancelled());
}
