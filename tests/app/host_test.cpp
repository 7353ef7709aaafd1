// The Qt side of the view's host: filters, message boxes, file dialogs, the clock.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app/canvas/lomviewwidget.h"
#include "app/qthost.h"
#include "modaldriver.h"

namespace lom {
namespace {

using test::Answer;
using test::ModalDriver;
using test::SeenMessage;

// Opens the host's real dialogs and checks both what they show and what the host makes of the
// answer. A modal call returns only once its dialog has closed, so each such test queues its
// answers on a ModalDriver first, then calls the host, then compares what the answers copied out
// of the open dialogs. The filter strings, the clock and the progress reports are checked
// directly, without a driver.
TEST(FileFilters, BecomeQtNameFilters) {
    // The bars separate pairs of label and patterns. A label that already shows its pattern stays
    // as it is, "Drawings" with *.lom becomes "Drawings (*.lom)", and the semicolon in *.png;*.svg
    // turns into the space Qt expects between patterns.
    const std::pair<const char*, QStringList> cases[] = {
        {"Lom Files (*.lom)|*.lom||", {"Lom Files (*.lom)"}},
        {"Eps Files (*.eps)|*.eps||", {"Eps Files (*.eps)"}},
        {"Drawings|*.lom||", {"Drawings (*.lom)"}},
        {"Pictures|*.png;*.svg|All Files (*.*)|*.*||",
         {"Pictures (*.png *.svg)", "All Files (*.*)"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(ToQtNameFilters(filter), expected) << filter;
}

struct HostFixture : ::testing::Test {
    QWidget window;
    // The window is the parent and deletes the canvas. The host is declared last, so it is
    // destroyed first, while both still exist.
    CLomViewWidget* canvas = new CLomViewWidget(&window);
    QtHost host{window, *canvas};
};

TEST_F(HostFixture, MessageBoxesShowTheirTextIconAndButtons) {
    SeenMessage plain, exclamation, okCancel, yesNo, save;
    ModalDriver driver;
    // The answers belong to the five calls below in the same order. All wait for the same box
    // type, so swapping two calls would give them each other's answers.
    driver.Expect<QMessageBox>(Answer(QMessageBox::Ok, &plain))
        .Expect<QMessageBox>(Answer(QMessageBox::Ok, &exclamation))
        .Expect<QMessageBox>(Answer(QMessageBox::Cancel, &okCancel))
        .Expect<QMessageBox>(Answer(QMessageBox::No, &yesNo))
        .Expect<QMessageBox>(Answer(QMessageBox::Cancel, &save));
    host.ShowMessage("There are no curves! - Saving does not make sense!");
    host.ShowExclamation("Cannot save file");
    EXPECT_FALSE(host.AskOkCancel("Delete it?"));
    EXPECT_FALSE(host.AskYesNo("Really?"));
    EXPECT_EQ(host.AskSaveChanges("Save the changes?"), SaveChoice::Cancel);

    EXPECT_EQ(plain.text, "There are no curves! - Saving does not make sense!");
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
    EXPECT_EQ(plain.buttons, QMessageBox::Ok);
    EXPECT_EQ(plain.title, "lom");
    EXPECT_EQ(exclamation.text, "Cannot save file");
    EXPECT_EQ(exclamation.icon, QMessageBox::Warning);
    EXPECT_EQ(okCancel.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(yesNo.icon, QMessageBox::Question);
    EXPECT_EQ(yesNo.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(save.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST_F(HostFixture, QuestionsReportTheAnswer) {
    ModalDriver driver;
    driver.Expect<QMessageBox>(Answer(QMessageBox::Ok))
        .Expect<QMessageBox>(Answer(QMessageBox::Yes))
        .Expect<QMessageBox>(Answer(QMessageBox::Yes))
        .Expect<QMessageBox>(Answer(QMessageBox::No));
    EXPECT_TRUE(host.AskOkCancel("?"));
    EXPECT_TRUE(host.AskYesNo("?"));
    EXPECT_EQ(host.AskSaveChanges("?"), SaveChoice::Save);
    EXPECT_EQ(host.AskSaveChanges("?"), SaveChoice::Discard);
}

FileDialogSpec SaveSpec() {
    return {"lom", "drawing", "Lom Files (*.lom)|*.lom||", "Save", 6};
}

TEST_F(HostFixture, SaveDialogProposesTheNameAndAddsTheExtension) {
    QTemporaryDir dir;
    QString title, proposed, suffix;
    QStringList filters;
    bool confirmsOverwrite = false;
    ModalDriver driver;
    driver.Expect<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        filters = d.nameFilters();
        suffix = d.defaultSuffix();
        confirmsOverwrite = !d.testOption(QFileDialog::DontConfirmOverwrite);
        // This is the name field of Qt's own file dialog, found by its object name; it must be
        // read before the next statement overwrites the proposal.
        proposed = d.findChild<QLineEdit*>("fileNameEdit")->text();
        // Typed as a user would, without the extension.
        d.findChild<QLineEdit*>("fileNameEdit")->setText(dir.filePath("curves"));
        // Queued, so the dialog closes only after this handler has returned. QFileDialog's accept
        // is protected, hence the slot of QDialog; being virtual, it still runs the file dialog's
        // version, which adds the suffix and asks about overwriting.
        QMetaObject::invokeMethod(&d, &QDialog::accept, Qt::QueuedConnection);
    });
    const auto path = host.RunSaveFileDialog(SaveSpec());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QString::fromStdString(*path), dir.filePath("curves.lom"));
    EXPECT_EQ(title, "Save");
    EXPECT_EQ(filters, QStringList({"Lom Files (*.lom)"}));
    EXPECT_EQ(suffix, "lom");
    EXPECT_EQ(proposed, "drawing");
    EXPECT_TRUE(confirmsOverwrite);
}

TEST_F(HostFixture, SaveDialogAsksBeforeReplacingAFile) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("old.lom"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    SeenMessage question;
    ModalDriver driver;
    // Accepting an existing name makes the file dialog ask first. The No leaves it open, so it
    // turns up a second time and has to be rejected, or the host call would never return.
    driver
        .Expect<QFileDialog>([&](QFileDialog& d) {
            d.findChild<QLineEdit*>("fileNameEdit")->setText(dir.filePath("old.lom"));
            QMetaObject::invokeMethod(&d, &QDialog::accept, Qt::QueuedConnection);
        })
        .Expect<QMessageBox>(Answer(QMessageBox::No, &question))
        .Expect<QFileDialog>([](QFileDialog& d) {
            QMetaObject::invokeMethod(&d, &QDialog::reject, Qt::QueuedConnection);
        });
    EXPECT_FALSE(host.RunSaveFileDialog(SaveSpec()).has_value());
    EXPECT_TRUE(question.text.contains("old.lom")) << question.text.toStdString();
}

TEST_F(HostFixture, OpenDialogTitleAndCancel) {
    QString title;
    ModalDriver driver;
    driver.Expect<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        QMetaObject::invokeMethod(&d, &QDialog::reject, Qt::QueuedConnection);
    });
    // Only the title differs from the save spec: whether the dialog opens or saves follows from
    // the host method called.
    FileDialogSpec wanted = SaveSpec();
    wanted.title = "File open";
    EXPECT_FALSE(host.RunOpenFileDialog(wanted).has_value());
    EXPECT_EQ(title, "File open");
}

TEST_F(HostFixture, ClockCountsMilliseconds) {
    const std::int64_t start = host.Milliseconds();
    QThread::msleep(30);
    const std::int64_t later = host.Milliseconds();
    // The two bounds also pin the unit: a sleep of 30 ms would count as 0 in seconds and as 30000
    // in microseconds.
    EXPECT_GE(later - start, 30);
    EXPECT_LT(later - start, 10000);
}

TEST_F(HostFixture, ProgressShowsADialogAfterHalfASecondAndCancels) {
    // Looked up anew each time, because the host creates and removes the dialog between reports
    // and a kept pointer would dangle.
    const auto dialog = [&] { return window.findChild<QProgressDialog*>(); };
    // Short work shows nothing.
    EXPECT_TRUE(host.ReportProgress(0.0));
    EXPECT_TRUE(host.ReportProgress(0.4));
    EXPECT_EQ(dialog(), nullptr);
    QThread::msleep(550);
    EXPECT_TRUE(host.ReportProgress(0.5));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog()->value(), dialog()->maximum() / 2);
    EXPECT_TRUE(host.ReportProgress(1.0));
    EXPECT_EQ(dialog(), nullptr);

    // Cancel: the next report says so and the dialog goes; the next work starts quiet.
    EXPECT_TRUE(host.ReportProgress(0.0));
    QThread::msleep(550);
    EXPECT_TRUE(host.ReportProgress(0.2));
    ASSERT_NE(dialog(), nullptr);
    QPushButton* cancel = dialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(host.ReportProgress(0.3));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(host.ReportProgress(0.0));
    // The report of 0.0 has restarted the half second. If the time still ran from the cancelled
    // work, over 550 ms ago, a dialog would appear here.
    EXPECT_TRUE(host.ReportProgress(0.1));
    EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
}  // namespace lom
