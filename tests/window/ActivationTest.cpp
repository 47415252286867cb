/*
 * Tests how the main window reloads and saves its settings. Each activation of the window reads
 * the settings file into the check box, its picture and six time slots. A click on BitBtn1 writes
 * the file and confirms with a popup, and dismissing that popup is a new activation that reloads
 * the file. A save that is held up is tried again on the TempGrava timer, and a failure logs its
 * cause under a logging category. WindowFixture supplies the temporary data root (root_), the
 * window (window_), the activation count and the popup helpers. CategoryLog captures what a
 * category logs so tests can check it is logged exactly once.
 */
#include "WindowFixture.h"

#include "AdmUnMn.h"
#include "Edit.h"
#include "ImageBox.h"
#include "MadeJpegs.h"
#include "Memo.h"
#include "OtherProgram.h"
#include "SpecialFiles.h"
#include "SpeedButton.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Line one "1" checks the box, line two is carried through as it stands, and then come six HH:MM
// slots, all with CRLF endings. Times() shows each slot as "HH|MM", so this file reads back as
// "07|30 12|00 15|45 00|00 00|00 00|00".
const QByteArray kSaved = "1\r\n0\r\n07:30\r\n12:00\r\n15:45\r\n00:00\r\n00:00\r\n00:00\r\n";

// The test pictures are plain white (OK.JPG) and plain black (NAOOK.JPG).
bool ShowsOk(ImageBox* box)
{
    // JPEG is lossy, so white is judged by a grey level above 200 at pixel (4,4) rather than an
    // exact value. A null picture counts as neither white nor black.
    return !box->Picture().isNull() && qGray(box->Picture().pixel(4, 4)) > 200;
}
bool ShowsNaoOk(ImageBox* box)
{
    // Black is a grey level below 50, so a grey picture near 128 satisfies neither helper.
    return !box->Picture().isNull() && qGray(box->Picture().pixel(4, 4)) < 50;
}

// The messages of one logging category while it lives, as they would reach
// standard error.
class CategoryLog
{
public:
    // The instance is stored in the static `active` before the handler is installed, so Handle can
    // reach it from the first message on; only one instance can be active at a time.
    explicit CategoryLog(const char* category) : category_(category)
    {
        active = this;
        previous_ = qInstallMessageHandler(&CategoryLog::Handle);
    }
    // The previous handler is restored before `active` is cleared, so no message reaches Handle
    // while it has nowhere to put it.
    ~CategoryLog()
    {
        qInstallMessageHandler(previous_);
        active = nullptr;
    }
    // Copying is deleted because the static `active` points at this exact object.
    CategoryLog(const CategoryLog&) = delete;
    CategoryLog& operator=(const CategoryLog&) = delete;

    // Message texts of the watched category, in arrival order; tests check both how many there are
    // and what they say.
    QStringList lines;

private:
    // The category is matched by comparing its name bytes. Messages of other categories go on to
    // the handler that was installed before, so they still reach standard error.
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (active && context.category && active->category_ == context.category)
            active->lines << text;
        else if (active)
            active->previous_(type, context, text);
    }

    static inline CategoryLog* active = nullptr;
    QByteArray category_;
    QtMessageHandler previous_ = nullptr;
};

} // namespace

class ActivationTest : public WindowFixture
{
protected:
    // Writes the two check pictures before each test: white OK.JPG and black NAOOK.JPG.
    void SetUp() override { root_.WriteCheckImages(); }

    // Returns the body text of the newest popup, or an empty string when no popup is open.
    QString LastMessage() const
    {
        const auto popups = Popups();
        return popups.isEmpty() ? QString() : popups.last()->CorpoMensagem->Text();
    }
};

// With no settings file, the first show counts one activation, leaves all six slots empty ("|"),
// shows the unchecked picture and focuses H1. The hour panel gets a mask whose corner pixel is cut
// away.
TEST_F(ActivationTest, FirstShowWithoutASettingsFile)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(activations_->count(), 1);
    EXPECT_EQ(Times().join(' '), "| | | | | |");
    EXPECT_FALSE(window_->AprChe->isChecked());
    EXPECT_TRUE(ShowsOk(window_->CheApr));
    EXPECT_EQ(Focused(), window_->H1);
    EXPECT_FALSE(window_->TelaHorIni->mask().isEmpty()) << "the hour panel is rounded on activation";
    EXPECT_FALSE(window_->TelaHorIni->mask().contains(QPoint(0, 0)));
}

TEST_F(ActivationTest, LoadsTheFileIntoTheControls)
{
    ASSERT_TRUE(OpenWith(kSaved));
    EXPECT_TRUE(window_->AprChe->isChecked());
    EXPECT_TRUE(ShowsNaoOk(window_->CheApr));
    EXPECT_EQ(Times().join(' '), "07|30 12|00 15|45 00|00 00|00 00|00");
    EXPECT_EQ(Focused(), window_->H1);
}

// Only a first line of exactly "1" checks the box: a leading zero, padding, "true" or an empty
// line all leave it unchecked. The picture always follows the box.
TEST_F(ActivationTest, OnlyAnExactOneChecksTheBox)
{
    ASSERT_TRUE(Open());
    const std::pair<QByteArray, bool> cases[] = {
        {"1", true}, {"01", false}, {" 1", false}, {"1 ", false}, {"true", false}, {"", false}, {"0", false},
    };
    for (const auto& [line1, checked] : cases) {
        root_.WriteSettings(line1 + "\r\n0\r\n");
        window_->CarregaDados();
        EXPECT_EQ(window_->AprChe->isChecked(), checked) << line1.constData();
        EXPECT_EQ(ShowsNaoOk(window_->CheApr), checked) << line1.constData();
    }
}

TEST_F(ActivationTest, SlotTextsAreSplitWithoutValidation)
{
    ASSERT_TRUE(Open());
    root_.WriteSettings("0\r\n0\r\n7:30\r\n12:3\r\n12:345\r\n\r\n:\r\n1\r\n");
    window_->CarregaDados();
    // Traced: "12:345" splits to "12|34" because the minutes are cut to two characters, "" and ":"
    // both give "|", and "1" gives "1|".
    EXPECT_EQ(Times().join(' '), "7|30 12|3 12|34 | | 1|");

    // A shorter file: slots 1 and 2 fall back to 00:00, slots 3..6 keep the previous read.
    root_.WriteSettings("0\r\n0\r\n08:15\r\n");
    window_->CarregaDados();
    EXPECT_EQ(Times().join(' '), "08|15 00|00 12|34 | | 1|");
}

// The first click checks the box and shows the black picture. A grey picture is then written over
// OK.JPG, so the second click can only show grey if it reads the file again. The tolerance of 8
// absorbs JPEG error.
TEST_F(ActivationTest, ToggleFlipsTheBoxAndReadsThePictureEachTime)
{
    ASSERT_TRUE(Open());
    window_->ApreAuto->click();
    EXPECT_TRUE(window_->AprChe->isChecked());
    EXPECT_TRUE(ShowsNaoOk(window_->CheApr));

    QImage grey(8, 8, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    grey.save(root_.ImagePath("OK.JPG"), "JPEG");
    window_->ApreAuto->click();
    EXPECT_FALSE(window_->AprChe->isChecked());
    EXPECT_NEAR(qGray(window_->CheApr->Picture().pixel(4, 4)), 128, 8) << "the picture comes from disk again";
    EXPECT_EQ(Focused(), window_->H1) << "the toggle takes no focus";
}

TEST_F(ActivationTest, ToggleThenSaveWritesTheFlippedFlag)
{
    ASSERT_TRUE(OpenWith(kSaved));
    window_->ApreAuto->click();
    window_->BitBtn1->click();
    // Only the first byte changes, from "1" to "0"; every other line is written back exactly as it
    // was read.
    EXPECT_EQ(root_.ReadSettings(), QByteArray(kSaved).replace(0, 1, "0"));
}

// Dismissing the popup is the second activation. It reloads the file, discarding both the unsaved
// toggle and the "99" typed into H2.
TEST_F(ActivationTest, AnyPopupBringsBackTheSavedState)
{
    ASSERT_TRUE(OpenWith(kSaved));
    window_->ApreAuto->click();
    window_->H2->setText("99");
    MostraMensagem("X");
    ASSERT_TRUE(DismissLast());
    EXPECT_EQ(activations_->count(), 2);
    EXPECT_TRUE(window_->AprChe->isChecked());
    EXPECT_EQ(window_->H2->text(), "12");
    EXPECT_EQ(Focused(), window_->H1);
}

TEST_F(ActivationTest, SaveConfirmsAndReloadsWhenThePopupGoes)
{
    ASSERT_TRUE(Open());
    window_->H1->setText("06");
    window_->M1->setText("05");
    window_->AprChe->setChecked(true);
    window_->BitBtn1->click();
    EXPECT_EQ(root_.ReadSettings(), "1\r\n0\r\n06:05\r\n:\r\n:\r\n:\r\n:\r\n:\r\n")
        << R"(line 2 is "0" when no read reached it; empty fields give ":")";
    // A successful save opens exactly one popup, and its text is checked here.
    ASSERT_EQ(Popups().size(), 1);
    EXPECT_EQ(LastMessage(), "REGISTRO GRAVADO!!");

    window_->H1->setText("23"); // not saved: replaced on return
    ASSERT_TRUE(DismissLast());
    EXPECT_EQ(activations_->count(), 2);
    // The "23" typed after the save is gone because the reload on dismissal restored what was
    // saved.
    EXPECT_EQ(Times().join(' '), "06|05 | | | | |");
    EXPECT_EQ(Focused(), window_->H1);
}

// A click on the window while a message has the activation runs the
// activation first (the reload), then the click's own effect on what it left.
TEST_F(ActivationTest, AClickDuringAMessageActsAfterTheActivation)
{
    // Each case names a control to click while the popup holds the activation and gives the state
    // it must find afterwards.
    struct Case
    {
        const char* name;
        std::function<QWidget*(TAdmFor00*)> target;
        std::function<void(TAdmFor00*)> check;
    };
    const Case cases[] = {
        {"a field takes the focus with the caret where clicked", [](TAdmFor00* w) { return w->H2; },
         [](TAdmFor00* w) {
             EXPECT_EQ(w->H2->text(), "12");
             EXPECT_EQ(w->H1->text(), "07") << "the reload replaced the unsaved text";
             EXPECT_EQ(w->focusWidget(), w->H2);
             EXPECT_FALSE(w->H2->hasSelectedText());
             EXPECT_EQ(w->H2->cursorPosition(), 1) << "the caret is where the click was, mid-text";
         }},
        {"the toggle flips the reloaded state", [](TAdmFor00* w) { return w->ApreAuto; },
         [](TAdmFor00* w) { EXPECT_FALSE(w->AprChe->isChecked()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenWith(kSaved));
        window_->H1->setText("9"); // typed, replaced by the reload
        MostraMensagem("X");
        // The popup window must hold the focus before the click, or the press would not be the
        // activating one.
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == AdmForMn->windowHandle(); }));
        const auto before = activations_->count();
        QWidget* target = c.target(window_);
        // Clicks the centre of the target, mapped into window coordinates, because the click is
        // sent to the window handle.
        const QPoint at = target->mapTo(window_.data(), target->rect().center());
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(activations_->count(), before + 1) << "the activation ran with the press";
        c.check(window_);
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == window_->windowHandle(); }));
        QCoreApplication::processEvents();
        // The desktop's own activation arriving after the press must not reload the window a
        // second time.
        EXPECT_EQ(activations_->count(), before + 1) << "the desktop's activation that follows is the same one";
        c.check(window_);
        // Only in the field case: H2 shows the focus colour, and a key typed at caret position 1
        // turns "12" into "132".
        if (window_->focusWidget() == window_->H2) {
            EXPECT_EQ(window_->H2->Color(), FocusColour());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
            EXPECT_EQ(window_->H2->text(), "132");
            EXPECT_EQ(window_->H1->text(), "07");
        }
        // Deleting the window lets the next case's OpenWith start from a fresh one.
        delete window_.data();
    }
}

TEST_F(ActivationTest, LineTwoIsCarriedThroughUnchanged)
{
    ASSERT_TRUE(OpenWith("0\r\n\x80\xff abc \x81\r\n01:02\r\n"));
    window_->BitBtn1->click();
    // Line two must come back byte for byte, and the slot missing from the file is written as
    // 00:00.
    EXPECT_TRUE(root_.ReadSettings().startsWith("0\r\n\x80\xff abc \x81\r\n01:02\r\n00:00\r\n"));
}

TEST_F(ActivationTest, AFailedSaveSaysSoAndLeavesTheFileAlone)
{
    root_.WriteSettings(kSaved);
    // The file is made read-only before the window opens, so the read still works and only the
    // save fails.
    QFile::setPermissions(root_.SettingsFile(), QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther);
    ASSERT_TRUE(Open());
    CategoryLog log("quorvelo.settings");
    window_->H1->setText("11");
    window_->BitBtn1->click();
    EXPECT_EQ(LastMessage(), QString::fromUtf8("REGISTRO NÃO GRAVADO!!"));
    EXPECT_EQ(root_.ReadSettings(), kSaved);
    // Hidden files are listed too, so no temporary or leftover file may stand beside Dados.txt.
    EXPECT_EQ(QDir(root_.Path() + "/Dados").entryList(QDir::Files | QDir::Hidden).join(','), "Dados.txt");
    // The person sees the message alone; the log says why, once.
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
    // The save's log line names the file with native separators, followed by the cause.
    EXPECT_TRUE(log.lines[0].startsWith("cannot save " + QDir::toNativeSeparators(root_.SettingsFile()) + ": "))
        << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains("is read-only")) << log.lines[0].toStdString();
}

// A save that can never succeed ends at once: the message comes with the
// click itself, no attempt waits for another, and the log says why.
TEST_F(ActivationTest, ASaveThatCannotSucceedEndsAtOnceWithItsCause)
{
    struct Case
    {
        const char* name;
        std::function<void(const TempDataRoot&)> spoil;
        const char* cause;
    };
    const Case cases[] = {
        {"data folder missing", [](const TempDataRoot& root) { QDir(root.Path() + "/Dados").removeRecursively(); },
         "is missing or not a folder"},
        {"read-only file",
         [](const TempDataRoot& root) {
             QFile::setPermissions(root.SettingsFile(),
                                   QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         },
         "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.WriteSettings(kSaved);
        ASSERT_TRUE(Open());
        c.spoil(root_);
        CategoryLog log("quorvelo.settings");
        window_->H1->setText("11");
        window_->BitBtn1->click();
        // No further attempt is scheduled: the timer is off as soon as the message appears.
        EXPECT_FALSE(window_->TempGrava->Enabled()) << "a save that cannot succeed waits to be tried again";
        EXPECT_EQ(LastMessage(), QString::fromUtf8("REGISTRO NÃO GRAVADO!!"));
        ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
        EXPECT_TRUE(log.lines[0].contains(c.cause)) << log.lines[0].toStdString();
        // When the data folder itself was removed, the listing must be empty.
        EXPECT_EQ(QDir(root_.Path() + "/Dados").entryList(QDir::Files | QDir::Hidden).join(','),
                  QDir(root_.Path() + "/Dados").exists() ? "Dados.txt" : "");
        // Write permission is restored so the next case can write the settings and the window can
        // close.
        QFile::setPermissions(root_.SettingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (TAdmForMn* popup : Popups())
            Dismiss(popup);
        window_->close();
        ASSERT_TRUE(WaitFor([this] { return window_.isNull(); }));
        // Recreates the data folder that the first case removed.
        QDir().mkpath(root_.Path() + "/Dados");
    }
}

// Another program writing the file holds a save up for a moment: the click
// returns at once and the window stays free; the save is tried again on its
// timer with the lines of the click, and speaks once an attempt decides it.
TEST_F(ActivationTest, ASaveHeldUpByAnotherProgramIsTriedAgainOnATimer)
{
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the holder lets go" : "the holder keeps the file");
        root_.WriteSettings(kSaved);
        ASSERT_TRUE(Open());
        // Another process holds the settings file open for writing while the first attempt runs.
        auto holder = std::make_unique<OtherProgram>(root_.SettingsFile().toStdString(), OtherProgram::Writer());
        ASSERT_TRUE(holder->Holding());
        CategoryLog log("quorvelo.settings");
        window_->H1->setText("11");
        window_->BitBtn1->click();
        // The click makes the first attempt. It is held up, so no popup may appear yet.
        EXPECT_TRUE(Popups().isEmpty()) << "spoke before any attempt decided the save";
        ASSERT_TRUE(window_->TempGrava->Enabled());
        window_->H1->setText("22"); // after the click: not part of this save
        // Attempts 2 to kWriteAttempts−1 run on the timer ticks. The tick after the loop is
        // attempt kWriteAttempts, the last one, and only in one case is the holder released before
        // it.
        for (int attempt = 2; attempt < SettingsRecord::kWriteAttempts; ++attempt) {
            window_->TempGrava->Tick();
            ASSERT_TRUE(window_->TempGrava->Enabled()) << "attempt " << attempt;
            EXPECT_TRUE(Popups().isEmpty());
        }
        if (letsGo)
            holder.reset();
        window_->TempGrava->Tick();
        EXPECT_FALSE(window_->TempGrava->Enabled());
        if (letsGo) {
            EXPECT_EQ(LastMessage(), QString::fromUtf8("REGISTRO GRAVADO!!"));
            // The file holds "11" from the click, not the "22" typed afterwards, and line one
            // stays "1" from kSaved.
            EXPECT_TRUE(root_.ReadSettings().startsWith("1\r\n0\r\n11:30\r\n"));
            EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
        } else {
            EXPECT_EQ(LastMessage(), QString::fromUtf8("REGISTRO NÃO GRAVADO!!"));
            EXPECT_EQ(root_.ReadSettings(), kSaved);
            ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
            EXPECT_TRUE(log.lines[0].contains("another program is writing the file")) << log.lines[0].toStdString();
        }
        EXPECT_EQ(Popups().size(), 1) << "one message for the save";
        EXPECT_EQ(QDir(root_.Path() + "/Dados").entryList(QDir::Files | QDir::Hidden).join(','), "Dados.txt");
        holder.reset();
        for (TAdmForMn* popup : Popups())
            Dismiss(popup);
        window_->close();
        ASSERT_TRUE(WaitFor([this] { return window_.isNull(); }));
    }
}

// A save still waiting when the window closes gets its last attempt then,
// and a second click meanwhile replaces it: nothing is lost, nothing is
// written twice, and no message is left for a window that is gone.
TEST_F(ActivationTest, ASaveWaitingForItsNextAttemptIsReplacedByANewClickAndEndedByTheClose)
{
    root_.WriteSettings(kSaved);
    ASSERT_TRUE(Open());
    auto holder = std::make_unique<OtherProgram>(root_.SettingsFile().toStdString(), OtherProgram::Writer());
    ASSERT_TRUE(holder->Holding());
    window_->H1->setText("11");
    window_->BitBtn1->click();
    ASSERT_TRUE(window_->TempGrava->Enabled());
    window_->H1->setText("13");
    // The second click replaces the save that is still waiting; the timer stays on.
    window_->BitBtn1->click(); // the newer lines take the waiting save's place
    ASSERT_TRUE(window_->TempGrava->Enabled());
    EXPECT_TRUE(Popups().isEmpty());
    holder.reset();
    window_->IniciaFechamento(); // as FECHA: the fade, then the close
    // Ticks the fade timer up to 100 times until the window hides. The guard on window_ stops the
    // loop once the window is deleted.
    for (int i = 0; i < 100 && window_ && window_->isVisible(); ++i)
        window_->TempFecha->Tick();
    ASSERT_TRUE(WaitFor([this] { return window_.isNull(); }));
    // The close's last attempt writes the second click's "13", once, with no popup left behind.
    EXPECT_TRUE(root_.ReadSettings().startsWith("1\r\n0\r\n13:30\r\n")) << root_.ReadSettings().toStdString();
    EXPECT_EQ(QDir(root_.Path() + "/Dados").entryList(QDir::Files | QDir::Hidden).join(','), "Dados.txt");
}

// A read that fails on every activation is logged once, not at each return
// to the window; the missing file of a first run is no warning at all.
TEST_F(ActivationTest, AFailingReadIsLoggedOnce)
{
    struct Case
    {
        const char* name;
        bool folderUnderTheName; // else no file at all
        int warnings;
    };
    // No file yields no warning. A folder under the file's name yields one "not a plain file" line
    // across two activations.
    for (const Case c : {Case{"no file yet", false, 0}, Case{"a folder under the file's name", true, 1}}) {
        SCOPED_TRACE(c.name);
        // TearDown is called by hand so each case opens its own window over a fresh file state.
        TearDown(); // the window of the previous case goes
        if (c.folderUnderTheName) {
            ASSERT_TRUE(QDir().mkpath(root_.SettingsFile()));
        }
        CategoryLog log("quorvelo.settings");
        ASSERT_TRUE(Open());
        MostraMensagem("X");
        ASSERT_TRUE(DismissLast());
        EXPECT_EQ(activations_->count(), 2);
        EXPECT_EQ(log.lines.size(), c.warnings) << log.lines.join('\n').toStdString();
        if (c.warnings > 0) {
            EXPECT_TRUE(log.lines[0].contains("not a plain file")) << log.lines[0].toStdString();
        }
    }
}

TEST_F(ActivationTest, AMissingPictureGetsAStandInAndTheTimesStillLoad)
{
    root_.WriteSettings(kSaved);
    QFile::remove(root_.ImagePath("OK.JPG"));
    QFile::remove(root_.ImagePath("NAOOK.JPG"));
    ASSERT_TRUE(Open());
    EXPECT_FALSE(window_->CheApr->Picture().isNull());
    EXPECT_TRUE(window_->AprChe->isChecked());
    EXPECT_EQ(Times()[0], "07|30");
    EXPECT_EQ(Focused(), window_->H1);
    EXPECT_EQ(Popups().size(), 0) << "no message box for a missing picture";
    const QImage checked = window_->CheApr->Picture();
    window_->ApreAuto->click();
    EXPECT_NE(window_->CheApr->Picture(), checked) << "the stand-in shows the state";
}

// A pipe put in a picture's place must neither block the window nor stop
// the settings from loading.
TEST_F(ActivationTest, APipeInsteadOfAPictureGetsAStandIn)
{
    root_.WriteSettings(kSaved);
    QFile::remove(root_.ImagePath("NAOOK.JPG"));
    if (!MakeNamedPipe(root_.ImagePath("NAOOK.JPG")))
        GTEST_SKIP() << "no named pipes in this file system";
    bool opened = false;
    {
        const HangGuard guard(30);
        opened = Open();
    }
    ASSERT_TRUE(opened);
    EXPECT_TRUE(window_->AprChe->isChecked());
    EXPECT_FALSE(window_->CheApr->Picture().isNull());
    EXPECT_EQ(Times()[0], "07|30");
}

// A picture crafted to take the decoder tens of seconds (tens of thousands of
// scans, also behind a stray byte or without an end marker) gets the drawn
// box at once, and one line on standard error that says why.
TEST_F(ActivationTest, ACraftedPictureGetsAStandInAtOnceAndOneLine)
{
    // A scan bomb of the largest side and the largest file size allowed, which is still under the
    // byte limit.
    const QByteArray scans = MadeScanBombOfSize(ImageBox::kMaxSide, ImageBox::kMaxFileBytes);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"scans", scans, "scans, more than 32"},
        {"stray byte after the start", WithStrayByteAfterStart(scans), "markers"},
        {"no end", WithoutEnd(scans), "markers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown(); // the window of the previous case goes
        root_.WriteSettings(kSaved);
        {
            QFile file(root_.ImagePath("NAOOK.JPG"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        }
        CategoryLog log("quorvelo.pictures");
        QElapsedTimer opening;
        opening.start();
        ASSERT_TRUE(Open());
        // The window must open well within 10 seconds, which is far less than decoding the picture
        // whole would take.
        EXPECT_LT(opening.elapsed(), 10'000) << "decoding it whole takes 20 s";
        EXPECT_TRUE(window_->AprChe->isChecked());
        EXPECT_FALSE(window_->CheApr->Picture().isNull()) << "no stand-in";
        EXPECT_EQ(Times()[0], "07|30");
        ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
        // This log line shows the picture's path exactly as ImagePath returns it, followed by the
        // reason.
        EXPECT_TRUE(log.lines[0].startsWith("cannot load picture " + root_.ImagePath("NAOOK.JPG") + ": "))
            << log.lines[0].toStdString();
        EXPECT_TRUE(log.lines[0].contains(QLatin1String(c.reason))) << log.lines[0].toStdString();
    }
}

TEST_F(ActivationTest, SwitchingApplicationsAndBackIsNoActivation)
{
    ASSERT_TRUE(OpenWith(kSaved));
    window_->H2->setText("5");
    // The focus leaves the program and comes back to the same window.
    emit qGuiApp->focusWindowChanged(nullptr);
    emit qGuiApp->focusWindowChanged(window_->windowHandle());
    EXPECT_EQ(activations_->count(), 1);
    EXPECT_EQ(window_->H2->text(), "5") << "no reload";
}
