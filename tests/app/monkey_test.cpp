// A bounded random walk over every page and catalog window: seeded clicks and key presses
// (Shift and Ctrl included) on whatever is showing.  The program must stay alive and the
// database file intact.  Seeds that once found a fault stay in the list.

#include "appfixture.h"

#include "app/frmcustomer.h"
#include "app/frmexpense.h"
#include "app/frmproduct.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/field.h"
#include "store/invoicedb.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// Swallows "open this file" requests (Help), so no desktop program starts.
class UrlSink : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl&) { }
};

const Qt::Key kKeys[] = { Qt::Key_A, Qt::Key_B, Qt::Key_Z, Qt::Key_0, Qt::Key_5, Qt::Key_9, Qt::Key_Period,
    Qt::Key_Comma, Qt::Key_Minus, Qt::Key_Space, Qt::Key_Ampersand, Qt::Key_ParenLeft, Qt::Key_ParenRight,
    Qt::Key_Colon, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down,
    Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Insert,
    Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_F2, Qt::Key_C, Qt::Key_V, Qt::Key_X };

class Monkey {
public:
    explicit Monkey(unsigned seed)
        : random_(seed)
    {
    }

    // `steps` random clicks and keys on the visible, enabled widgets under `area`; `show`
    // brings the area back when a key or click took it away (another page, a closed window).
    void Run(QWidget* area, int steps, const std::function<void()>& show)
    {
        for (int i = 0; i < steps; ++i) {
            if (!area->isVisible())
                show();
            QList<QWidget*> targets;
            for (QWidget* w : area->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && w->width() > 0 && w->height() > 0)
                    targets << w;
            if (targets.isEmpty())
                return;
            QWidget* target = targets[Pick(int(targets.size()))];
            ++events;
            if (Pick(3) == 0) {
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                    QPoint(Pick(target->width()), Pick(target->height())));
            } else {
                Qt::KeyboardModifiers modifiers;
                switch (Pick(4)) {
                case 0:
                    modifiers = Qt::ShiftModifier;
                    break;
                case 1:
                    modifiers = Qt::ControlModifier;
                    break;
                default:
                    break;
                }
                QWidget* focus = QApplication::focusWidget();
                QWidget* to = focus && area->isAncestorOf(focus) ? focus : target;
                const Qt::Key key = kKeys[Pick(int(std::size(kKeys)))];
                QTest::keyClick(to, key, modifiers);
            }
        }
    }

    int events = 0;

private:
    int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::mt19937 random_;
};

class MonkeyTest : public AppTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        std::filesystem::remove(DatabasePath().toStdString());
        billora::InvoiceDb::CreateDatabase(DatabasePath(), true);
        QDesktopServices::setUrlHandler(u"file"_s, &sink_, "open");
        // A picker or box opened by a click is closed again, as a user who changed their mind.
        closer_.setInterval(5);
        QObject::connect(&closer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer_.start();
    }
    void TearDown() override
    {
        closer_.stop();
        QDesktopServices::unsetUrlHandler(u"file"_s);
        AppTest::TearDown();
    }

    QString IntegrityCheck()
    {
        TADOConnection conn;
        conn.SetConnectionString(billora::InvoiceDb::ConnectionString(Dir()));
        conn.Open();
        TADOQuery check;
        check.SetConnection(&conn);
        check.SetSQL(u"PRAGMA integrity_check"_s);
        check.Open();
        return check.Fields(0)->AsString();
    }

    UrlSink sink_;
    QTimer closer_;
};

template <class Window> void OnCatalog(TfrmMain* f, Monkey& monkey, int steps)
{
    Window frm(f);
    frm.OpenOn(f->connDB);
    monkey.Run(&frm, steps, [&] { frm.show(); }); // "Select" and "Cancel" hide it
}

TEST_P(MonkeyTest, StaysAliveAndLeavesTheFileIntact)
{
    Monkey monkey(GetParam());
    TfrmMain* f = Open();
    // Print and Preview are counted but not run: a random walk must not send jobs to a real
    // printer or wait on a preview window it does not drive (their own tests walk those).
    int reports = 0;
    f->OnInvoiceReport = [&reports](TfrmMain*, bool) { ++reports; };
    constexpr int kSteps = 600;
    for (int page = 0; page < f->PageControl1->count(); ++page) {
        f->PageControl1->setCurrentIndex(page);
        // Ctrl+Tab may show another page.
        monkey.Run(f->PageControl1->widget(page), kSteps, [&] { f->PageControl1->setCurrentIndex(page); });
    }
    OnCatalog<TfrmProduct>(f, monkey, kSteps);
    OnCatalog<TfrmExpense>(f, monkey, kSteps);
    OnCatalog<TfrmCustomer>(f, monkey, kSteps);
    EXPECT_TRUE(f->tableInvoice->Active());
    EXPECT_EQ(monkey.events, 7 * kSteps);
    // Whatever is still pending is saved or dropped; the file stays sound.
    saveAnswers_ = { billora::app::TSaveAnswer::saDiscard };
    f->close();
    Close();
    EXPECT_EQ(IntegrityCheck(), u"ok"_s);
}

// Each of 1 to 10 crashed the grids when a key bounced between a cell editor and its grid;
// 1 and 7 stay as regression walks.  Add any seed that finds a fault.
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1u, 7u));

} // namespace

#include "monkey_test.moc"
